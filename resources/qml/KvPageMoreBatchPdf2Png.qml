import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// PDF pages into numbered PNG pictures at a chosen resolution; the numbers
// run on from one PDF to the next (doc_001.png, doc_002.png, ...).
Item {
    id: page

    objectName: "batchPdf2Png"
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property string refusedInName: " \t\\/:*?\"<>|"

    function command() {
        return output.fill({
            "cmdType": "BatchPdf2Png",
            "fileName": nameField.text,
            "connector": connectorField.text,
            "serialNum": serialField.text,
            "resolution": Number(resolutionField.text)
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
                text: Tr.s("IDS_BATCH_PDF_TO_PNG", "PDF to pictures")
            }
            UiTextField {
                id: nameField
                objectName: "batchPdf2PngName"
                Layout.fillWidth: true
                label: Tr.s("IDS_BATCH_FILE_NAME", "File name")
                Accessible.name: label
                placeholder: Tr.s("IDS_BATCH_PLEASE_INPUT_FILE_NAME", "Please enter a file name")
                refusedCharacters: page.refusedInName
                Component.onCompleted: if (page.mainWindow) text = page.mainWindow.getDefaultFileName()
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapM
                UiTextField {
                    id: connectorField
                    objectName: "batchPdf2PngConnector"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_BATCH_CONNECTOR", "Connector")
                    Accessible.name: label
                    text: "_"
                    refusedCharacters: page.refusedInName + "#"
                }
                UiTextField {
                    id: serialField
                    objectName: "batchPdf2PngSerial"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_BATCH_START_NUMBER", "Starting number")
                    Accessible.name: label
                    text: "001"
                    maximumLength: 6
                    inputMethodHints: Qt.ImhDigitsOnly
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                }
            }
            UiTextField {
                id: resolutionField
                objectName: "batchPdf2PngResolution"
                Layout.fillWidth: true
                label: Tr.s("IDS_BATCH_RESOLUTION", "Resolution (dpi, 72 to 300)")
                Accessible.name: label
                text: "100"
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
            }
            UiLabel {
                objectName: "batchPdf2PngExample"
                Layout.fillWidth: true
                role: "caption"
                wrapMode: Text.Wrap
                text: Tr.s("IDS_BATCH_RENAME_EXAMPLE", "For example: %1")
                          .arg(nameField.text + connectorField.text + serialField.text + ".png")
            }
            KvPageMoreBatchOutput {
                id: output
                Layout.fillWidth: true
            }
            UiButton {
                objectName: "batchPdf2PngStart"
                Layout.alignment: Qt.AlignRight
                kind: "primary"
                text: Tr.s("IDS_BATCH_START", "Start")
                Accessible.name: text
                onClicked: if (page.mainWindow) page.mainWindow.batchProcess(page.command())
            }
        }
    }
}
