import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The batch task that converts the picked pictures into one format. JPEG
// takes a quality step from 1 to 12 (with its word); the command carries
// step x 25 / 3 whatever the format.
Item {
    id: page

    objectName: "batchTransform"
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var formats: ["JPG", "PNG", "BMP", "TIF", "WEBP"]
    readonly property int quality: Math.floor(qualityStep.value * 25 / 3)

    // The word of a step, and the step a word picks.
    function wordOf(step) { return step <= 4 ? 0 : step <= 7 ? 1 : step <= 9 ? 2 : 3 }
    function stepOf(word, step) { return wordOf(step) === word ? step : [3, 5, 8, 10][word] }

    function start() {
        if (!mainWindow)
            return false
        var map = output.fill({ "cmdType": "BatchTransform" })
        map.fileFormat = formats[format.currentIndex]
        map.quality = quality
        return mainWindow.batchProcess(map)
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

            UiComboBox {
                id: format
                objectName: "batchFormat"
                Layout.fillWidth: true
                label: Tr.s("IDS_BATCH_TARGET_FORMAT", "Format")
                Accessible.name: label
                model: page.formats
            }
            RowLayout {
                Layout.fillWidth: true
                visible: format.currentIndex === 0
                spacing: Theme.gapS
                UiSpinBox {
                    id: qualityStep
                    objectName: "batchQuality"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_JPEG_QUALITY", "Quality")
                    Accessible.name: label
                    realFrom: 1
                    realTo: 12
                    realValue: 8
                }
                UiComboBox {
                    id: word
                    objectName: "batchQualityWord"
                    Layout.preferredWidth: Theme.w(140)
                    Accessible.name: Tr.s("IDS_JPEG_QUALITY", "Quality")
                    model: [Tr.s("IDS_QUALITY_LOW", "low"), Tr.s("IDS_QUALITY_MID", "mid"),
                            Tr.s("IDS_QUALITY_HIGH", "high"), Tr.s("IDS_QUALITY_BEST", "best")]
                    currentIndex: page.wordOf(qualityStep.value)
                    onActivated: qualityStep.realValue = page.stepOf(index, qualityStep.value)
                }
            }
            KvPageMoreBatchOutput {
                id: output
                Layout.fillWidth: true
            }
            UiButton {
                objectName: "batchStart"
                Layout.alignment: Qt.AlignRight
                kind: "primary"
                text: Tr.s("IDS_BATCH_START", "Start")
                Accessible.name: text
                onClicked: page.start()
            }
        }
    }
}
