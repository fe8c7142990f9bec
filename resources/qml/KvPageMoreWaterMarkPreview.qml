import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The large watermark preview: the current batch picture with the
// watermark the watermark page draws, and steps to the previous and next
// picture (the page draws each one again).
Rectangle {
    id: page

    objectName: "watermarkPreviewPage"
    color: Theme.colors.mainBg

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property int refresh: 0
    property int index: 0
    property int count: 0

    function close() {
        if (mainWindow)
            mainWindow.closeDialog("KvPageMoreWaterMarkPreview.qml", {})
    }

    focus: true
    Keys.onEscapePressed: close()
    Keys.onLeftPressed: if (mainWindow) mainWindow.batchProcessWatermarkPrevImage("big")
    Keys.onRightPressed: if (mainWindow) mainWindow.batchProcessWatermarkNextImage("big")

    Connections {
        target: page.mainWindow
        ignoreUnknownSignals: true
        function onCallQmlRefeshImg() { page.refresh++ }
        function onNotifySelectedImageIndex(index, count) {
            page.index = index
            page.count = count
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.pad
        spacing: Theme.gapM

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiLabel {
                Layout.fillWidth: true
                role: "title"
                text: Tr.s("IDS_SHOW_BIG_SIZE", "Show big pic")
            }
            UiLabel {
                objectName: "watermarkPreviewIndex"
                text: page.count > 0 ? (page.index + 1) + " / " + page.count : ""
            }
            UiButton {
                objectName: "watermarkPreviewClose"
                kind: "flat"
                text: "\u2715"
                toolTipText: Tr.s("IDS_CLOSE", "Close")
                Accessible.name: toolTipText
                onClicked: page.close()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            Image {
                objectName: "watermarkPreviewImage"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                cache: false
                source: page.refresh > 0 ? "image://WatermarkPreviewImage/big" + page.refresh : ""
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            Item { Layout.fillWidth: true }
            UiButton {
                objectName: "watermarkPreviewPrevious"
                enabled: page.index > 0
                text: Tr.s("IDS_PREVIOUS_PICTURE", "Previous")
                onClicked: if (page.mainWindow) page.mainWindow.batchProcessWatermarkPrevImage("big")
            }
            UiButton {
                objectName: "watermarkPreviewNext"
                enabled: page.index < page.count - 1
                text: Tr.s("IDS_NEXT_PICTURE", "Next")
                onClicked: if (page.mainWindow) page.mainWindow.batchProcessWatermarkNextImage("big")
            }
            Item { Layout.fillWidth: true }
        }
    }
}
