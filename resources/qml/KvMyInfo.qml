import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The logged-on user: name, account and the day the account was made, the
// service's messages, and logging out (which also logs the partner pages out).
UiDialog {
    id: page

    readonly property var app: typeof appInstance !== "undefined" ? appInstance : null
    readonly property var settings: typeof appSetting !== "undefined" ? appSetting : null
    readonly property bool logged: !!app && app.userLogined

    function textOf(getter) { return page.settings && page.logged ? String(page.settings[getter]()) : "" }

    pageName: "KvMyInfo.qml"
    title: Tr.s("IDS_MY_INFO_TITLE", "My account")
    cardWidth: 460
    cardHeight: 360
    autoClose: false
    showConfirm: page.logged
    confirmText: Tr.s("IDS_LOGOUT", "Log out")
    cancelText: Tr.s("IDS_BTN_CLOSE", "Close")
    initialFocusItem: messagesButton

    onConfirmRequested: {
        if (host)
            host.offLoginSallowenSystem()
        if (app)
            app.logoutUser()
        accept({})
    }
    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiLabel {
            objectName: "myInfoName"
            Layout.fillWidth: true
            role: "heading"
            text: page.logged ? page.textOf("getUserName") : Tr.s("IDS_MY_INFO_LOGGED_OUT", "Not logged in")
        }
        UiLabel {
            objectName: "myInfoAccount"
            Layout.fillWidth: true
            visible: page.logged
            text: Tr.s("IDS_LOGIN_ACCOUNT", "Account") + ": " + page.textOf("getAccountNo")
        }
        UiLabel {
            objectName: "myInfoSince"
            Layout.fillWidth: true
            visible: page.logged
            role: "caption"
            text: Tr.s("IDS_MY_INFO_SINCE", "Member since") + ": " + page.textOf("getRegisterTime")
        }
        UiButton {
            id: messagesButton
            objectName: "myInfoMessages"
            text: Tr.s("IDS_USER_MESSAGE_TITLE", "Messages")
            enabled: page.logged
            onClicked: if (page.host) page.host.showDialog("KvMessage.qml", "", false, 0, 0, page.width, page.height, true)
        }
        Item { Layout.fillHeight: true }
    }
}
