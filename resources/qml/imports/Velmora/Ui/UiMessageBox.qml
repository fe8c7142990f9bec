import QtQuick 2.15
import QtQuick.Layouts 1.15

// The message page: reads the window's message parameters ("type": "info",
// "warning", "toast" or "yes_no"; "title", "text", "confirm", optional
// "cancel") and answers through messageboxDoModal after closing itself:
// "yes" (confirm), "no" (the No button of "yes_no"), "cancel" (×, Escape).
// A toast closes itself after 2000 ms without an answer.
UiDialog {
    id: box

    property var params: ({})
    readonly property string type: params.type !== undefined ? String(params.type) : "info"

    pageName: "KvMessageDialog.qml"
    title: params.title !== undefined ? String(params.title) : ""
    cardWidth: 560
    cardHeight: 290
    dragMode: "host"
    autoClose: false
    dismissCancels: false
    showCancel: type === "yes_no"
    confirmText: params.confirm !== undefined ? String(params.confirm) : Tr.s("IDS_BTN_CONFIRM", "confirm")
    cancelText: params.cancel !== undefined ? String(params.cancel) : Tr.s("IDS_BTN_NO", "No")
    enterAction: type === "yes_no" ? "confirm" : "dismiss"

    // The page closes before it answers: the waiting caller resumes only after this handler.
    function answer(result) {
        if (!host)
            return
        host.closeDialog(pageName)
        host.messageboxDoModal(result)
    }
    function readParams() { params = host ? host.getMessageboxParam() : ({}) }

    onConfirmRequested: answer("yes")
    onCancelRequested: answer("no")
    onDismissed: answer("cancel")
    onPageDataArrived: readParams()
    Component.onCompleted: readParams()

    Timer {
        running: box.type === "toast"
        interval: 2000
        onTriggered: if (box.host) box.host.closeDialog(box.pageName)
    }

    RowLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: Theme.w(40)
            implicitHeight: Theme.w(40)
            radius: width / 2
            color: box.type === "warning" ? Theme.colors.btnWarningNormal : Theme.colors.btnPrimaryNormal
            Accessible.ignored: true

            UiLabel {
                anchors.centerIn: parent
                role: "title"
                color: Theme.colors.btnPrimaryText
                text: box.type === "warning" ? "!" : box.type === "yes_no" ? "?" : "i"
            }
        }
        UiLabel {
            Layout.fillWidth: true
            Layout.fillHeight: true
            verticalAlignment: Text.AlignTop
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: box.params.text !== undefined ? String(box.params.text) : ""
        }
    }
}
