import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Black and white of the selected picture: the grey each colour range turns
// into. While "Preview" is ticked each change shows on the picture.
UiDialog {
    id: dialog

    pageName: "KvObjectPhotoBlackAndWhite.qml"
    title: Tr.s("IDS_BLACK_WHITE", "Black and white")
    cardWidth: 560
    cardHeight: 480
    autoClose: false
    initialFocusItem: sliders.itemAt(0) ? sliders.itemAt(0).slider : null

    readonly property var control: typeof toningUIControl !== "undefined" ? toningUIControl : null
    // Key, label and start of each range; the blue weight is stored under "black".
    readonly property var ranges: [
        { "key": "red", "label": Tr.s("IDS_COLOR_RED", "Red"), "start": 40 },
        { "key": "yellow", "label": Tr.s("IDS_COLOR_YELLOW", "Yellow"), "start": 60 },
        { "key": "green", "label": Tr.s("IDS_COLOR_GREEN", "Green"), "start": 40 },
        { "key": "cyan", "label": Tr.s("IDS_COLOR_CYAN", "Cyan"), "start": 60 },
        { "key": "black", "label": Tr.s("IDS_COLOR_BLUE", "Blue"), "start": 20 },
        { "key": "magenta", "label": Tr.s("IDS_COLOR_MAGENTA", "Magenta"), "start": 80 }
    ]
    property var weights: [40, 60, 40, 60, 20, 80]

    function json() {
        var params = { "effecttype": 1016 }
        for (var i = 0; i < ranges.length; ++i)
            params[ranges[i].key] = weights[i]
        return JSON.stringify(params)
    }
    function send(action) {
        if (control)
            control.doEffectForQml(json(), action, "IDS_BLACK_WHITE")
    }

    onPreview: send(previewBox.checked ? "preview" : "cancel")
    onConfirmRequested: { send("confirm"); finish("confirm") }
    onCancelRequested: { send("cancel"); finish("cancel") }
    onPageDataArrived: {
        weights = [40, 60, 40, 60, 20, 80]
        for (var i = 0; i < sliders.count; ++i)
            sliders.itemAt(i).value = weights[i]
        if (previewBox.checked)
            send("preview")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        Repeater {
            id: sliders
            model: dialog.ranges
            UiValueSlider {
                objectName: "weight_" + modelData.key
                Layout.fillWidth: true
                label: modelData.label
                from: -200
                to: 300
                value: modelData.start
                suffix: "%"
                onMoved: function(v) {
                    var next = dialog.weights.slice()
                    next[index] = Math.round(v)
                    dialog.weights = next
                    dialog.requestPreview()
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
        Item { Layout.fillHeight: true }
    }
}
