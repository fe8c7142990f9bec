import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// One setting row of a teaching object or of a motion: its caption and the
// control its "control" names. Changes go back through setEduObjValue with the
// row's id and the panel's tag ("eduobj" or "motionobj").
Column {
    id: row

    property var item: ({})
    property string tag: "eduobj"
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property string settingId: item && item.id !== undefined ? String(item.id) : ""
    readonly property string control: item && item.control !== undefined ? String(item.control) : ""
    // The row's value; an object that changes it itself (a drag) reports it through objectValueUpdate.
    property string valueText: item && item.value !== undefined ? String(item.value) : ""
    // Controls send only what the user changes, not what set-up writes into them.
    property bool ready: false

    spacing: Theme.gapS

    function send(value) {
        if (ready && mainWindow && settingId !== "")
            mainWindow.setEduObjValue(settingId, String(value), tag)
    }
    function label(key) {
        return Tr.s(key, key)
    }

    Component.onCompleted: ready = true

    Connections {
        target: row.mainWindow
        ignoreUnknownSignals: true
        function onObjectValueUpdate(id, value) {
            if (String(id) !== row.settingId)
                return
            row.ready = false
            row.valueText = String(value)
            row.ready = true
        }
    }

    UiLabel {
        width: parent.width
        visible: row.settingId !== ""
        role: "caption"
        wrapMode: Text.WordWrap
        text: Tr.s(row.item && row.item.title ? String(row.item.title) : "title", "title")
    }

    Loader {
        width: parent.width
        active: row.settingId !== ""
        sourceComponent: {
            switch (row.control) {
            case "combobox": return comboRow
            case "input": return inputRow
            case "switch": return switchRow
            case "slider": return sliderRow
            case "colorpicker": return colourRow
            case "command": return commandRow
            case "pathselect": return pathRow
            default: return null
            }
        }
    }

    Component {
        id: comboRow
        UiComboBox {
            objectName: "eduRowCombo_" + row.settingId
            model: (row.item.options || []).map(function(option) { return row.label(String(option.label || "")) })
            currentIndex: parseInt(row.valueText) || 0
            onActivated: row.send(index)
        }
    }
    Component {
        id: inputRow
        UiTextField {
            id: inputField
            objectName: "eduRowInput_" + row.settingId
            readonly property string datatype: row.item.datatype ? String(row.item.datatype) : "text"
            text: row.valueText
            // Typing ends the binding above: a value the object reports later
            // (a drag, an undo) still reaches the field.
            Connections {
                target: row
                function onValueTextChanged() {
                    if (inputField.text !== row.valueText)
                        inputField.text = row.valueText
                }
            }
            validator: datatype === "text" && row.item.validator
                       ? regexValidator.createObject(this, { "regularExpression": new RegExp(String(row.item.validator)) })
                       : null
            // Numbers go as they change, text when Enter is pressed.
            onTextEdited: if (datatype === "int" || datatype === "float") row.send(text)
            onAccepted: if (datatype === "text") row.send(text)
        }
    }
    Component {
        id: regexValidator
        RegularExpressionValidator {}
    }
    Component {
        id: switchRow
        UiSwitch {
            objectName: "eduRowSwitch_" + row.settingId
            checked: row.valueText === "true"
            onToggled: row.send(checked ? "true" : "false")
        }
    }
    Component {
        id: sliderRow
        UiSlider {
            objectName: "eduRowSlider_" + row.settingId
            from: Number(row.item.minvalue || 0)
            to: Number(row.item.maxvalue || 100)
            stepSize: Number(row.item.stepvalue || 1)
            value: Number(row.valueText || 0)
            onMoved: row.send(value)
        }
    }
    Component {
        id: colourRow
        UiButton {
            objectName: "eduRowColour_" + row.settingId
            kind: "flat"
            text: row.valueText
            onClicked: if (row.mainWindow)
                row.mainWindow.showColorSelectionDialogQml("colorpicker",
                    "optype=color&opkey=colorpicker&opColor=" + encodeURIComponent(row.valueText)
                    + "&opid=" + encodeURIComponent(row.settingId))
            Connections {
                target: row.mainWindow
                ignoreUnknownSignals: true
                // The colour dialog's answer reaches the rows of its id.
                function onEduObjValueChanged() {
                    var answer = row.mainWindow.eduObjValue
                    if (answer.length > 0 && String(answer[0].id) === row.settingId)
                        row.mainWindow.setEduObjValue(row.settingId, String(answer[0].value), row.tag)
                }
            }
        }
    }
    Component {
        id: commandRow
        UiButton {
            objectName: "eduRowCommand_" + row.settingId
            text: Tr.s(row.item.title ? String(row.item.title) : "title", "title")
            onClicked: row.send(row.valueText)
        }
    }
    Component {
        id: pathRow
        KvEduMotionPathSelect {
            objectName: "eduRowPath_" + row.settingId
            settingId: row.settingId
            // The setting's array as the object holds it.
            value: row.item && Array.isArray(row.item.value) ? row.item.value : []
        }
    }
}
