import QtQuick 2.15
import QtQuick.Layouts 1.15

// The progress page: title (the window's message parameter "title"), a bar
// with the percentage and Cancel. The window keeps the page alive between
// uses, so reset() forgets everything of the last use.
UiDialog {
    id: page

    property bool cancelled: false
    property real progress: 0

    pageName: "KvProgressDialog.qml"
    cardWidth: 580
    cardHeight: 260
    showClose: false
    showConfirm: false
    autoClose: false
    enterAction: "none"

    function reset() {
        cancelled = false
        progress = 0
        var params = host ? host.getMessageboxParam() : ({})
        title = params.title !== undefined ? String(params.title) : ""
    }

    // Photoshop loading (kind 4) is cancelled through the result map; the
    // other kinds through the window's cancel handler.
    onCancelRequested: {
        cancelled = true
        if (!host)
            return
        if (host.getProgressDialogType() === 4)
            host.closeDialog(pageName, { "modal_result": "cancel" })
        else
            host.cancelProgressDialog(pageName)
    }

    Component.onCompleted: reset()

    Connections {
        target: page.host
        ignoreUnknownSignals: true
        function onNotifyProgressTitleChanged() { page.reset() }
        function onNotifyImageProcessProgress(percent) { page.progress = Math.max(0, Math.min(100, percent)) / 100 }
        function onNotifyImageProcessFinished() {
            var wasCancelled = page.cancelled
            page.reset()
            if (!page.host)
                return
            if (wasCancelled)
                page.host.closeDialog(page.pageName, { "modal_result": "cancel" })
            else
                page.host.closeDialog(page.pageName)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        Rectangle {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            implicitHeight: Math.max(Theme.h(24), percentText.implicitHeight)
            radius: Theme.radius
            color: Theme.colors.whiteBg
            border.width: 1
            border.color: Theme.colors.dialogBd

            Rectangle {
                width: parent.width * page.progress
                height: parent.height
                radius: Theme.radius
                color: Theme.colors.btnPrimaryNormal
            }
            UiLabel {
                id: percentText
                anchors.centerIn: parent
                color: Theme.colors.blackText
                text: Math.round(page.progress * 100) + "%"
            }
        }
    }
}
