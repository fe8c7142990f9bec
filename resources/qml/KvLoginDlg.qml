import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Log-in with the account name and password. The instance answers through
// userLoginedChanged; a refusal is told by its own message, and the page
// stays open for another try. With "Remember me" ticked the account is kept
// on this computer after a successful log-in (the password in the desktop
// keyring only); the page fills itself from it for 30 days after.
UiDialog {
    id: page

    readonly property var app: typeof appInstance !== "undefined" ? appInstance : null
    readonly property var win: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var frontend: typeof frontendController !== "undefined" ? frontendController : null
    property bool waiting: false
    // The password of the log-in under way, while it is to be remembered.
    property string pendingPassword: ""

    // A remembered account younger than 30 days fills the page and ticks the
    // box; an older or half one is forgotten.
    function fillRemembered() {
        if (!win)
            return
        var kept = win.getUserNamePassword(30)
        if (kept.bTime === "y") {
            account.text = kept.name
            password.text = kept.pwd
            remember.checked = true
            return
        }
        remember.checked = false
        if (kept.bTime === "n")
            win.saveUserPassword("", "")
    }

    pageName: "KvLoginDlg.qml"
    title: Tr.s("IDS_LOGIN_TITLE", "Log in")
    cardWidth: 420
    cardHeight: enterpriseAccount.visible ? 350 : 300
    autoClose: false
    confirmText: Tr.s("IDS_LOGIN_BUTTON", "Log in")
    confirmEnabled: !!app && !waiting && account.text.trim() !== "" && password.text !== ""
    initialFocusItem: account

    Component.onCompleted: fillRemembered()
    onPageDataArrived: {
        waiting = false
        pendingPassword = ""
        password.text = ""
        fillRemembered()
        if (app && account.text === "")
            account.text = app.username
    }
    onConfirmRequested: {
        if (!app)
            return
        waiting = true
        password.errorText = ""
        pendingPassword = remember.checked ? password.text : ""
        app.username = account.text.trim()
        app.password = password.text
        app.loginUser()
        // Only the typed password is ever sent; nothing but the log-in under
        // way keeps it here.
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
            // Kept only once the back end took it; an unticked box forgets.
            if (page.waiting && page.win) {
                if (remember.checked && page.pendingPassword !== "")
                    page.win.saveUserPassword(page.app.username, page.pendingPassword)
                else
                    page.win.saveUserPassword("", "")
            }
            page.waiting = false
            page.pendingPassword = ""
            page.accept({})
        }
        // The instance's word on a refused log-in, shown under the password.
        function onShowMessageDialog(strTitle, strMessage) {
            if (!page.waiting)
                return
            page.waiting = false
            page.pendingPassword = ""
            password.errorText = strMessage
        }
    }
    // A refused or unanswered log-in gives the button back.
    Timer {
        running: page.waiting
        interval: 60000
        onTriggered: {
            page.waiting = false
            page.pendingPassword = ""
        }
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
        UiCheckBox {
            id: remember
            objectName: "loginRemember"
            text: Tr.s("IDS_LOGIN_REMEMBER", "Remember me")
        }
        // The enterprise edition asks its account on the account centre's page;
        // this page steps aside meanwhile and comes back when that one closes.
        UiButton {
            id: enterpriseAccount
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
