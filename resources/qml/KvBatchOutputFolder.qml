import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Where a batch job writes: beside the sources or into a chosen folder (with
// the sources' sub-folders kept below it on request). fill(command) puts the
// choice into a command map.
ColumnLayout {
    id: output

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property alias sourceDir: besideSources.checked
    property alias destDir: folderField.text
    property alias saveSubDir: keepSubFolders.checked
    // With the sources' folder: write under the sources' own names.
    property bool offersOverwrite: false
    property alias overwrite: overwriteBox.checked

    function fill(command) {
        command.isSourceDir = sourceDir
        command.destDir = sourceDir ? "" : destDir
        command.idSaveSubDir = !sourceDir && saveSubDir
        command.isOverwrite = sourceDir && offersOverwrite && overwrite
        return command
    }

    spacing: Theme.gapS

    UiLabel {
        role: "title"
        text: Tr.s("IDS_BATCH_OUTPUT_FOLDER", "Output folder")
    }
    UiRadioButton {
        id: besideSources
        objectName: "batchOutputBesideSources"
        Layout.fillWidth: true
        text: Tr.s("IDS_BATCH_SOURCE_FOLDER", "Beside the source pictures")
    }
    UiCheckBox {
        id: overwriteBox
        objectName: "batchOutputOverwrite"
        Layout.fillWidth: true
        Layout.leftMargin: Theme.pad
        visible: output.offersOverwrite
        enabled: besideSources.checked
        text: Tr.s("IDS_BATCH_OVERWRITE_SOURCE", "Keep the source file names")
    }
    UiRadioButton {
        id: intoFolder
        objectName: "batchOutputIntoFolder"
        Layout.fillWidth: true
        checked: true
        text: Tr.s("IDS_BATCH_CHOSEN_FOLDER", "Into this folder")
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.pad
        spacing: Theme.gapS
        enabled: intoFolder.checked
        UiTextField {
            id: folderField
            objectName: "batchOutputFolder"
            Layout.fillWidth: true
            placeholder: Tr.s("IDS_BATCH_CHOOSE_FOLDER", "Choose a folder")
        }
        UiButton {
            objectName: "batchOutputBrowse"
            text: Tr.s("IDS_EDIT_BROWSE", "Browse")
            onClicked: {
                if (!output.mainWindow)
                    return
                var chosen = output.mainWindow.getExistingDirectory(folderField.text)
                if (chosen !== "")
                    folderField.text = chosen
            }
        }
    }
    UiCheckBox {
        id: keepSubFolders
        objectName: "batchOutputKeepSubFolders"
        Layout.fillWidth: true
        Layout.leftMargin: Theme.pad
        enabled: intoFolder.checked
        text: Tr.s("IDS_BATCH_KEEP_SUB_FOLDERS", "Keep the sources' sub-folders")
    }
}
