import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Pictures into one PDF: a page per picture (or per page of each PDF), as
// large as the picture, A4 with the picture centred or stretched, or a
// page size of the user's own.
Item {
    id: page

    objectName: "batchPdf"
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var types: ["Original", "A4Center", "A4Stretch", "Custom"]
    readonly property string type: types[pageType.currentIndex]
    readonly property bool a4: type === "A4Center" || type === "A4Stretch"

    function command() {
        var map = output.fill({ "cmdType": "BatchGenPDF", "filename": nameField.text, "type": page.type })
        if (page.a4)
            map.hv_type = orientation.currentIndex
        if (page.type === "Custom") {
            map.width = Number(widthField.text)
            map.height = Number(heightField.text)
            map.unit = unit.currentIndex
        }
        return map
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
                text: Tr.s("IDS_BATCH_GEN_PDF", "Create PDF")
            }
            UiTextField {
                id: nameField
                objectName: "batchPdfName"
                Layout.fillWidth: true
                label: Tr.s("IDS_BATCH_FILE_NAME", "File name")
                Accessible.name: label
                placeholder: Tr.s("IDS_BATCH_PLEASE_INPUT_FILE_NAME", "Please enter a file name")
                refusedCharacters: "\\/:*?\"<>|"
                Component.onCompleted: if (page.mainWindow) text = page.mainWindow.getDefaultFileName()
            }
            UiComboBox {
                id: pageType
                objectName: "batchPdfType"
                Layout.fillWidth: true
                label: Tr.s("IDS_BATCH_PDF_PAGE", "Page")
                Accessible.name: label
                model: [Tr.s("IDS_BATCH_PDF_ORIGINAL", "Picture size"),
                        Tr.s("IDS_BATCH_PDF_A4_CENTER", "A4, centred"),
                        Tr.s("IDS_BATCH_PDF_A4_STRETCH", "A4, stretched"),
                        Tr.s("IDS_BATCH_PDF_CUSTOM", "Custom size")]
            }
            UiComboBox {
                id: orientation
                objectName: "batchPdfOrientation"
                Layout.fillWidth: true
                enabled: page.a4
                label: Tr.s("IDS_BATCH_PDF_ORIENTATION", "Orientation")
                Accessible.name: label
                model: [Tr.s("IDS_LABEL_HORIZONTAL", "Horizontal"), Tr.s("IDS_LABEL_VERTICAL", "Vertical")]
                currentIndex: 1
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapS
                enabled: page.type === "Custom"
                UiTextField {
                    id: widthField
                    objectName: "batchPdfWidth"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_LABEL_WIDTH", "Width")
                    Accessible.name: label
                    text: "210"
                    validator: IntValidator { bottom: 1; top: 20000 }
                }
                UiTextField {
                    id: heightField
                    objectName: "batchPdfHeight"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_LABEL_HEIGHT", "Height")
                    Accessible.name: label
                    text: "297"
                    validator: IntValidator { bottom: 1; top: 20000 }
                }
            }
            UiComboBox {
                id: unit
                objectName: "batchPdfUnit"
                Layout.fillWidth: true
                enabled: page.type === "Custom"
                label: Tr.s("IDS_BATCH_ZOOM_UNIT", "Unit")
                Accessible.name: label
                model: [Tr.s("IDS_LABEL_PIXEL", "Pixel"), Tr.s("IDS_LABEL_INCH", "Inch"),
                        Tr.s("IDS_LABEL_MM", "mm")]
                currentIndex: 2
            }
            KvPageMoreBatchOutput {
                id: output
                Layout.fillWidth: true
            }
            UiButton {
                objectName: "batchPdfStart"
                Layout.alignment: Qt.AlignRight
                kind: "primary"
                text: Tr.s("IDS_BATCH_START", "Start")
                Accessible.name: text
                onClicked: if (page.mainWindow) page.mainWindow.batchProcess(page.command())
            }
        }
    }
}
