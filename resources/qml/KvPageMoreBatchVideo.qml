import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Pictures into one video: each picture shown for a time, at the pictures'
// own size, as a time-lapse or at a chosen size, with a fade and music.
Item {
    id: page

    objectName: "batchVideo"
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var resolutions: ["Original", "Delay", "320*240", "640*480", "800*600", "1280*720", "1920*1080"]

    function command() {
        return output.fill({
            "cmdType": "BatchPic2Video",
            "filename": nameField.text,
            "time": Number(timeField.text),
            "musicPath": musicField.text,
            "specialEffect": effect.currentIndex,
            "bitRateIndex": bitRate.currentIndex,
            "resolution": page.resolutions[resolution.currentIndex]
        })
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height + 2 * Theme.pad
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: Theme.pad
            y: Theme.pad
            width: scroller.width - 2 * Theme.pad
            spacing: Theme.gapM

            UiLabel {
                role: "heading"
                text: Tr.s("IDS_BATCH_VIDEO", "Pictures to video")
            }
            UiTextField {
                id: nameField
                objectName: "batchVideoName"
                Layout.fillWidth: true
                label: Tr.s("IDS_BATCH_FILE_NAME", "File name")
                Accessible.name: label
                placeholder: Tr.s("IDS_BATCH_PLEASE_INPUT_FILE_NAME", "Please enter a file name")
                refusedCharacters: "\\/:*?\"<>|"
                Component.onCompleted: if (page.mainWindow) text = page.mainWindow.getDefaultFileName()
            }
            UiTextField {
                id: timeField
                objectName: "batchVideoTime"
                Layout.fillWidth: true
                enabled: resolution.currentIndex !== 1
                label: Tr.s("IDS_BATCH_VIDEO_TIME", "Seconds per picture")
                Accessible.name: label
                text: "2"
                validator: DoubleValidator { bottom: 0.1; top: 3600; decimals: 2; notation: DoubleValidator.StandardNotation }
            }
            UiComboBox {
                id: resolution
                objectName: "batchVideoResolution"
                Layout.fillWidth: true
                label: Tr.s("IDS_BATCH_VIDEO_SIZE", "Video size")
                Accessible.name: label
                model: [Tr.s("IDS_BATCH_VIDEO_ORIGINAL", "Picture size"), Tr.s("IDS_BATCH_VIDEO_DELAY", "Time-lapse"),
                        "320 × 240", "640 × 480", "800 × 600", "1280 × 720", "1920 × 1080"]
                currentIndex: 5
            }
            UiComboBox {
                id: bitRate
                objectName: "batchVideoBitRate"
                Layout.fillWidth: true
                label: Tr.s("IDS_BATCH_VIDEO_BIT_RATE", "Bit rate")
                Accessible.name: label
                model: ["256 Kbps", "512 Kbps", "1 Mbps", "2 Mbps", "4 Mbps"]
                currentIndex: 3
            }
            UiComboBox {
                id: effect
                objectName: "batchVideoEffect"
                Layout.fillWidth: true
                label: Tr.s("IDS_BATCH_VIDEO_EFFECT", "Effect")
                Accessible.name: label
                model: [Tr.s("IDS_NONE", "None"), Tr.s("IDS_BATCH_VIDEO_FADE", "Fade in and out")]
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapS
                UiTextField {
                    id: musicField
                    objectName: "batchVideoMusic"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_BATCH_VIDEO_MUSIC", "Background music")
                    Accessible.name: label
                    placeholder: Tr.s("IDS_NONE", "None")
                }
                UiButton {
                    objectName: "batchVideoMusicBrowse"
                    Layout.alignment: Qt.AlignBottom
                    text: "\u2026"
                    toolTipText: Tr.s("IDS_EDIT_BROWSE", "Browse")
                    Accessible.name: toolTipText
                    onClicked: {
                        if (!page.mainWindow || typeof page.mainWindow.getFileNameOrDirForQml !== "function")
                            return
                        var path = page.mainWindow.getFileNameOrDirForQml("music")
                        if (path !== "")
                            musicField.text = path
                    }
                }
            }
            KvPageMoreBatchOutput {
                id: output
                Layout.fillWidth: true
            }
            UiButton {
                objectName: "batchVideoStart"
                Layout.alignment: Qt.AlignRight
                kind: "primary"
                text: Tr.s("IDS_BATCH_START", "Start")
                Accessible.name: text
                onClicked: if (page.mainWindow) page.mainWindow.batchProcess(page.command())
            }
        }
    }
}
