import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The batch rename: every picture copied to a base name, a connector and a
// running number (holiday_001.jpg, holiday_002.png, ...); the sources stay.
Rectangle {
    id: page

    objectName: "batchRenamePage"
    color: Theme.colors.mainBg

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    // What a file name cannot hold (the connector refuses "#" as well).
    readonly property string refusedInName: " \t\\/:*?\"<>|"

    function command() {
        return output.fill({
            cmdType: "BatchRename",
            idKeepOriName: keepName.checked,
            fileName: nameField.text,
            connector: connectorField.text,
            serialNum: serialField.text
        })
    }
    // The first new name, as the job will form it.
    function example() {
        var base = keepName.checked ? Tr.s("IDS_BATCH_SOURCE_NAME", "name") : nameField.text
        return base + connectorField.text + serialField.text + ".jpg"
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.margins: Theme.pad
        contentWidth: width
        contentHeight: form.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        QQC.ScrollBar.vertical: QQC.ScrollBar {}

        ColumnLayout {
            id: form
            width: scroller.width - Theme.gapM
            spacing: Theme.gapS

            UiLabel {
                role: "heading"
                text: Tr.s("IDS_BATCH_RENAME", "Rename")
            }
            UiCheckBox {
                id: keepName
                objectName: "batchRenameKeepName"
                Layout.fillWidth: true
                text: Tr.s("IDS_BATCH_KEEP_SOURCE_FILE_NAME", "Keep source file name")
            }
            UiTextField {
                id: nameField
                objectName: "batchRenameName"
                Layout.fillWidth: true
                enabled: !keepName.checked
                label: Tr.s("IDS_BATCH_FILE_NAME", "File name")
                placeholder: Tr.s("IDS_BATCH_PLEASE_INPUT_FILE_NAME", "Please enter a file name")
                refusedCharacters: page.refusedInName
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapM
                UiTextField {
                    id: connectorField
                    objectName: "batchRenameConnector"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_BATCH_CONNECTOR", "Connector")
                    text: "_"
                    refusedCharacters: page.refusedInName + "#"
                }
                UiTextField {
                    id: serialField
                    objectName: "batchRenameSerial"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_BATCH_START_NUMBER", "Starting number")
                    text: "001"
                    maximumLength: 6
                    inputMethodHints: Qt.ImhDigitsOnly
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                }
            }
            UiLabel {
                objectName: "batchRenameExample"
                Layout.fillWidth: true
                role: "caption"
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                text: Tr.s("IDS_BATCH_RENAME_EXAMPLE", "For example: %1").arg(page.example())
            }

            KvPageMoreBatchOutput {
                id: output
                Layout.fillWidth: true
            }

            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                UiButton {
                    objectName: "batchRenameStart"
                    kind: "primary"
                    text: Tr.s("IDS_BATCH_START", "Start")
                    onClicked: if (page.mainWindow) page.mainWindow.batchProcess(page.command())
                }
            }
        }
    }
}
