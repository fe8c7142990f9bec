import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Log-in with the account name and password. The instance answers through
// userLoginedChanged; a refusal is told by its own message, and the page
// stays open for another try.
UiDialog {
    id: page

    readonly property var app: typeof appInstance !== "undefined" ? appInstance : null
    readonly property var frontend: typeof frontendController !== "undefined" ? frontendController : null
    property bool waiting: false

    pageName: "KvLoginDlg.qml"
    title: Tr.s("IDS_LOGIN_TITLE", "Log in")
    cardWidth: 420
    cardHeight: 300
    autoClose: false
    confirmText: Tr.s("IDS_LOGIN_BUTTON", "Log in")
    confirmEnabled: !!app && !waiting && account.text.trim() !== "" && password.text !== ""
    initialFocusItem: account

    onPageDataArrived: {
        waiting = false
        password.text = ""
        if (app && account.text === "")
            account.text = app.username
    }
    onConfirmRequested: {
        if (!app)
            return
        waiting = true
        password.errorText = ""
        app.username = account.text.trim()
        app.password = password.text
        app.loginUser()
        // Only the typed password is ever sent; nothing keeps it here.
        password.text = ""
        app.password = ""
    }
    onCancelRequested: reject()

    Connections {
        target: page.app
        // A refusal comes as the message below, a moment after this change.
        function onUserLoginedChanged() {
            if (!page.app.userLogined)
                return
            page.waiting = false
            page.accept({})
        }
        // The instance's word on a refused log-in, shown under the password.
        function onShowMessageDialog(strTitle, strMessage) {
            if (!page.waiting)
                return
            page.waiting = false
            password.errorText = strMessage
        }
    }
    // A refused or unanswered log-in gives the button back.
    Timer {
        running: page.waiting
        interval: 60000
        onTriggered: page.waiting = false
    }
    // The enterprise edition: the account the enterprise-account page hands
    // over fills the form.
    Connections {
        target: page.frontend
        function onShowEnterpriseAccountInfo(strAccount, strPassword) {
            account.text = strAccount
            password.text = strPassword
            password.errorText = ""
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiTextField {
            id: account
            objectName: "loginAccount"
            Layout.fillWidth: true
            label: Tr.s("IDS_LOGIN_ACCOUNT", "Account")
            maximumLength: 64
        }
        UiTextField {
            id: password
            objectName: "loginPassword"
            Layout.fillWidth: true
            label: Tr.s("IDS_LOGIN_PASSWORD", "Password")
            echoMode: TextInput.Password
            maximumLength: 128
            onTextEdited: errorText = ""
        }
        // The enterprise edition asks its account on the account centre's page;
        // this page steps aside meanwhile and comes back when that one closes.
        UiButton {
            objectName: "enterpriseAccountButton"
            kind: "flat"
            // Only an installation with enterprise keys has one.
            visible: page.frontend !== null && typeof appSetting !== "undefined" && appSetting !== null
                     && !appSetting.isEnterpriseCustom()
            text: Tr.s("IDS_ENTERPRISE_ACCOUNT", "Enterprise account")
            onClicked: {
                if (typeof ZoRTAIController !== "undefined" && ZoRTAIController)
                    ZoRTAIController.showHideQmlDialg(false, page.pageName)
                page.frontend.showGetEnterpriseAccountDialog()
            }
        }
    }
}
