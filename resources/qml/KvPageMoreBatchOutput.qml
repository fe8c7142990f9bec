import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Where a batch task writes: beside the sources or into a chosen folder
// (with each source's sub-folder kept when asked), and for the tasks that
// offer it, over the source files. fill(map) adds the command's keys.
ColumnLayout {
    id: output

    property bool offersOverwrite: false
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property alias destDir: folderField.text

    function fill(map) {
        map.isSourceDir = sourceDir.checked
        map.destDir = folderField.text
        map.idSaveSubDir = !sourceDir.checked && subDir.checked
        map.isOverwrite = offersOverwrite && sourceDir.checked && overwrite.checked
        return map
    }

    spacing: Theme.gapS

    UiCheckBox {
        id: sourceDir
        objectName: "batchSourceDir"
        Layout.fillWidth: true
        text: Tr.s("IDS_LABEL_SAVE_SOURCE_DIRECTORY", "Save to the source file directory")
    }
    UiCheckBox {
        id: overwrite
        objectName: "batchOverwrite"
        Layout.fillWidth: true
        visible: output.offersOverwrite && sourceDir.checked
        text: Tr.s("IDS_LABEL_OVERWRITE_SOURCE_FILE", "Overwrite source file")
    }
    RowLayout {
        Layout.fillWidth: true
        visible: !sourceDir.checked
        spacing: Theme.gapS
        UiTextField {
            id: folderField
            objectName: "batchDestDir"
            Layout.fillWidth: true
            label: Tr.s("IDS_BATCH_DEST_DIR", "Output folder")
            Accessible.name: label
        }
        UiButton {
            objectName: "batchDestBrowse"
            Layout.alignment: Qt.AlignBottom
            text: "\u2026"
            toolTipText: Tr.s("IDS_EDIT_BROWSE", "Browse")
            Accessible.name: toolTipText
            onClicked: {
                if (!output.mainWindow)
                    return
                var folder = output.mainWindow.getExistingDirectory(folderField.text)
                if (folder !== "")
                    folderField.text = folder
            }
        }
    }
    UiCheckBox {
        id: subDir
        objectName: "batchSubDir"
        Layout.fillWidth: true
        visible: !sourceDir.checked
        text: Tr.s("IDS_BATCH_KEEP_SUB_DIR", "Keep the sub-folders")
    }
}
