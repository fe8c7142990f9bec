import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "KvCropFrame.js" as CropFrame

// The large crop preview: the current batch picture with the crop frame the
// crop page sent, and steps to the previous and next picture.
Rectangle {
    id: page

    objectName: "cropPreviewPage"
    color: Theme.colors.mainBg

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property int refresh: 0
    property int index: 0
    property int count: 0
    property var frame: ({ fixMode: true, customize: false, x: 0, y: 0, width: 0, height: 0,
                           left: 0, right: 0, top: 0, bottom: 0 })

    function close() {
        if (mainWindow)
            mainWindow.closeDialog("KvPageMoreCropPreview.qml", {})
    }

    focus: true
    Keys.onEscapePressed: close()
    Keys.onLeftPressed: if (mainWindow) mainWindow.batchProcessCropPrevImage()
    Keys.onRightPressed: if (mainWindow) mainWindow.batchProcessCropNextImage()

    Connections {
        target: page.mainWindow
        ignoreUnknownSignals: true
        function onCallQmlRefeshImg() { page.refresh++ }
        function onNotifySelectedImageIndex(index, count) {
            page.index = index
            page.count = count
        }
        function onNotifyCropPreviewParas(x, y, w, h, type) {
            page.frame = { fixMode: true, customize: type === "customize", x: Math.round(x), y: Math.round(y),
                           width: Math.round(w), height: Math.round(h), left: 0, right: 0, top: 0, bottom: 0 }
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
                objectName: "cropPreviewIndex"
                text: page.count > 0 ? (page.index + 1) + " / " + page.count : ""
            }
            UiButton {
                objectName: "cropPreviewClose"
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
                id: preview
                objectName: "cropPreviewImage"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                cache: false
                // Asked for once the batch manager has put a picture there.
                source: page.refresh > 0 ? "image://CropPreviewImage/big" + page.refresh : ""
            }
            Rectangle {
                objectName: "cropPreviewFrame"
                readonly property var place: {
                    page.refresh
                    return CropFrame.onImage(page.frame, preview)
                }
                x: place.x
                y: place.y
                width: place.width
                height: place.height
                visible: width > 0 && height > 0
                color: "transparent"
                border.width: Theme.focusWidth
                border.color: Theme.colors.btnWarningNormal
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            Item { Layout.fillWidth: true }
            UiButton {
                objectName: "cropPreviewPrevious"
                enabled: page.index > 0
                text: Tr.s("IDS_PREVIOUS_PICTURE", "Previous")
                onClicked: if (page.mainWindow) page.mainWindow.batchProcessCropPrevImage()
            }
            UiButton {
                objectName: "cropPreviewNext"
                enabled: page.index < page.count - 1
                text: Tr.s("IDS_NEXT_PICTURE", "Next")
                onClicked: if (page.mainWindow) page.mainWindow.batchProcessCropNextImage()
            }
            Item { Layout.fillWidth: true }
        }
    }
}
