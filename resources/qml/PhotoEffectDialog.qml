import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A photo-adjust dialog of sliders whose values go to the selected picture as
// one effect-layer parameter set: "preview" while a value changes (when
// "Preview" is ticked), "cancel" when it is unticked or the dialog is
// cancelled, "confirm" on its confirm button.
UiDialog {
    id: dialog

    readonly property int columns: fields.length > 4 ? 2 : 1
    cardWidth: columns > 1 ? 760 : 560
    cardHeight: 160 + Math.ceil(fields.length / columns) * 48
    autoClose: false
    initialFocusItem: sliders.itemAt(0) ? sliders.itemAt(0).slider : null

    property int effectType: 0
    property string effectName: ""
    // Each field: key, label, from, to, start and, for fractions, decimals.
    property var fields: []
    property var values: []
    // Called with the parameter set before it is sent (extra keys of a kind).
    property var decorate: null

    readonly property var control: typeof toningUIControl !== "undefined" ? toningUIControl : null

    function reset() {
        var start = []
        for (var i = 0; i < fields.length; ++i)
            start.push(fields[i].start)
        values = start
        for (var j = 0; j < sliders.count; ++j)
            sliders.itemAt(j).value = values[j]
    }
    function json() {
        var params = { "effecttype": effectType }
        for (var i = 0; i < fields.length; ++i)
            params[fields[i].key] = values[i]
        if (decorate)
            decorate(params)
        return JSON.stringify(params)
    }
    function send(action) {
        if (control)
            control.doEffectForQml(json(), action, effectName)
    }

    onPreview: send(previewBox.checked ? "preview" : "cancel")
    onConfirmRequested: { send("confirm"); finish("confirm") }
    onCancelRequested: { send("cancel"); finish("cancel") }
    onPageDataArrived: {
        reset()
        if (previewBox.checked)
            send("preview")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        GridLayout {
            Layout.fillWidth: true
            columns: dialog.columns
            columnSpacing: Theme.gapL
            rowSpacing: Theme.gapS
        Repeater {
            id: sliders
            model: dialog.fields
            UiValueSlider {
                objectName: "field_" + modelData.key
                Layout.fillWidth: true
                label: modelData.label
                from: modelData.from
                to: modelData.to
                decimals: modelData.decimals || 0
                stepSize: modelData.decimals ? Math.pow(10, -modelData.decimals) : 1
                value: modelData.start
                onMoved: function(v) {
                    var next = dialog.values.slice()
                    next[index] = modelData.decimals ? v : Math.round(v)
                    dialog.values = next
                    dialog.requestPreview()
                }
            }
        }
        }
        UiCheckBox {
            id: previewBox
            objectName: "previewBox"
            text: Tr.s("IDS_PHOTO_PREVIEW", "Preview")
            checked: true
            onToggled: dialog.send(checked ? "preview" : "cancel")
        }
    }
}
