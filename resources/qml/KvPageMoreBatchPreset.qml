import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The presets of a batch page ("watermark" or "crop"): the list to choose
// from, a name to save the page's settings under, and delete. The page
// gives its settings through parameters() and takes a chosen preset's
// values through applied(values).
ColumnLayout {
    id: presets

    property string type: "watermark"
    property string cmdType: "BatchWatermark"
    // The page's current settings, as its command sends them.
    property var parameters: function() { return ({}) }
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property var names: []
    // The list asked for last was this page's: a switch selects in it.
    property bool listing: false
    signal applied(var values)

    function send(map) {
        return mainWindow ? mainWindow.batchProcess(map) : false
    }
    function reload() {
        send({ presetType: 5, type: type })
    }
    function title() { return Tr.s("IDS_SETUP_MSG_TITLE", "Message") }
    function save() {
        var name = nameField.text
        if (name.length === 0) {
            if (mainWindow)
                mainWindow.showMessage(title(), Tr.s("IDS_LABEL_PRESETNAME_EMPTY", "Preset name is empty") + "!",
                                       "OK", "WARNING")
            return
        }
        var mode = "newsave"
        if (send({ presetType: 9, type: type, fileName: name })) {
            var answer = mainWindow.showMessage(title(),
                Tr.s("IDS_PRESET_OVERWRITE_AND_SAVE",
                     "Preset with the same name already exists in the list. Do you want to overwrite it and save it")
                + "?", "YESNO", "QUESTION")
            if (answer === 0)
                mode = "overwrite"
            else if (answer !== 1)
                return
        }
        send({ presetType: 7, type: type, fileName: name, saveMode: mode })
    }
    // A preset file from anywhere copied into this page's presets (listed, not chosen).
    function importFile() {
        if (!mainWindow || typeof mainWindow.getFileNameOrDirForQml !== "function")
            return
        var path = mainWindow.getFileNameOrDirForQml("batch_load_present")
        if (path !== "")
            send({ presetType: 6, type: type, filePath: path })
    }
    // The page's current settings written to a file of the user's choice.
    function exportFile() {
        if (!mainWindow || typeof mainWindow.getFileNameOrDirForQml !== "function")
            return
        var path = mainWindow.getFileNameOrDirForQml("batch_save_present")
        if (path === "")
            return
        var map = parameters()
        map.cmdType = cmdType
        map.subCmd = "savePreset"
        map.filePathName = path
        send(map)
    }

    spacing: Theme.gapS
    Component.onCompleted: reload()

    Connections {
        target: presets.mainWindow
        ignoreUnknownSignals: true
        function onUpdatePresetModel(type, names) {
            if (type !== presets.type && !(presets.type !== "watermark" && type !== "watermark"))
                return
            presets.names = names
            presetBox.currentIndex = 0
            presets.listing = true
            presets.send({ cmdType: "BatchWatermark", subCmd: "switchPreset", type: presets.type })
            presets.listing = false
        }
        function onSwitchPreset(index) {
            if (presets.listing)
                presetBox.currentIndex = index
        }
        function onNotifyPresetSave(type, filePath) {
            if (type !== presets.type)
                return
            var map = presets.parameters()
            map.cmdType = presets.cmdType
            map.subCmd = "savePreset"
            map.filePathName = filePath
            presets.send(map)
            presets.reload()
        }
        function onNotifyWatermarkPreset(values) { if (presets.type === "watermark") presets.applied(values) }
        function onNotifyCropPreset(values) { if (presets.type !== "watermark") presets.applied(values) }
    }

    UiComboBox {
        id: presetBox
        objectName: "batchPresetList"
        Layout.fillWidth: true
        label: Tr.s("IDS_LABEL_PRESET", "Preset")
        model: presets.names
        onActivated: presets.send({ presetType: 4, type: presets.type, fileName: presets.names[index] })
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.gapS
        UiTextField {
            id: nameField
            objectName: "batchPresetName"
            Layout.fillWidth: true
            placeholder: Tr.s("IDS_LABEL_PRESET_NAME", "Preset name")
            refusedCharacters: "/\\"
        }
        UiButton {
            objectName: "batchPresetSave"
            text: Tr.s("IDS_SAVE_PRESET", "Save preset")
            onClicked: presets.save()
        }
        UiButton {
            objectName: "batchPresetDelete"
            text: Tr.s("IDS_DELETE", "Delete")
            enabled: presetBox.currentIndex > 0
            onClicked: presets.send({ presetType: 8, type: presets.type, fileName: presets.names[presetBox.currentIndex] })
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.gapS
        Item { Layout.fillWidth: true }
        UiButton {
            objectName: "batchPresetImport"
            text: Tr.s("IDS_LABEL_IMPORT", "Import")
            toolTipText: Tr.s("IDS_IMPORT_PRESET", "Add a preset file to the list")
            onClicked: presets.importFile()
        }
        UiButton {
            objectName: "batchPresetExport"
            text: Tr.s("IDS_EXPORT", "Export")
            toolTipText: Tr.s("IDS_EXPORT_PRESET", "Save the current settings to a preset file")
            onClicked: presets.exportFile()
        }
    }
}
