import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The user's messages from the service, newest first as the model holds them.
UiDialog {
    id: page

    property var messages: typeof userMessageModel !== "undefined" ? userMessageModel : null

    pageName: "KvMessage.qml"
    title: Tr.s("IDS_USER_MESSAGE_TITLE", "Messages")
    cardWidth: 720
    cardHeight: 560
    showCancel: false
    confirmText: Tr.s("IDS_BTN_CLOSE", "Close")

    ListView {
        id: list
        objectName: "messageList"
        anchors.fill: parent
        clip: true
        spacing: Theme.gapS
        model: page.messages
        reuseItems: true
        activeFocusOnTab: true
        Accessible.name: page.title

        delegate: ColumnLayout {
            id: row
            required property var title
            required property var describtion
            required property var createtime

            function textOf(value) { return value === undefined || value === null ? "" : String(value) }

            width: ListView.view ? ListView.view.width : 0
            spacing: 0

            UiLabel {
                Layout.fillWidth: true
                font.bold: true
                text: row.textOf(row.title)
            }
            UiLabel {
                Layout.fillWidth: true
                role: "caption"
                text: row.textOf(row.createtime)
            }
            UiLabel {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                text: row.textOf(row.describtion)
            }
        }
    }

    UiLabel {
        anchors.centerIn: parent
        visible: list.count === 0
        role: "caption"
        text: Tr.s("IDS_USER_MESSAGE_EMPTY", "No messages")
    }
}
