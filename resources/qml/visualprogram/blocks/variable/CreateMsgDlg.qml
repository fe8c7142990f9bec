import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A new broadcast message of the current page, asked for by a block.
UiDialog {
    id: dialog

    readonly property var ctl: typeof vpController !== "undefined" ? vpController : null

    pageName: "visualprogram/blocks/variable/CreateMsgDlg.qml"
    title: Tr.s("IDS_VP_NEW_MSG", "New message")
    cardWidth: 460
    cardHeight: 240
    autoClose: false
    initialFocusItem: nameField

    onPageDataArrived: {
        nameField.text = ""
        nameField.errorText = ""
    }
    onConfirmRequested: {
        var name = nameField.text.trim()
        if (name === "" || !ctl)
            return
        if (!ctl.addMsg(name, param("guid") || "")) {
            nameField.errorText = Tr.s("IDS_VP_MSG_EXISTED", "This message exists already")
            return
        }
        accept()
    }
    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        UiTextField {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            label: Tr.s("IDS_VP_MSG_NAME", "Message name")
            maximumLength: 30
        }
        Item { Layout.fillHeight: true }
    }
}
