import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// Hue, saturation and lightness of a hue adjustment layer, for the whole
// picture or one colour range, or a colourising tint.
AdjustLayerPage {
    id: layerPage
    kind: 1006
    title: Tr.s("IDS_OBJECT_PHOTO_HUE_SATURATION", "Hue")

    property int range: 0
    // Each range's seven numbers: its limits, then hue, saturation, lightness.
    readonly property string rangeKey: colorize.checked ? "param_data_colorize" : "param_data_" + range
    readonly property var names: ["hue", "saturation", "lightness"]

    function showValues() {
        colorize.checked = params["colorize"] === true
        var data = numbers(rangeKey, 7, 0)
        for (var i = 0; i < rows.count; ++i) {
            if (rows.itemAt(i))
                rows.itemAt(i).value = data[4 + i]
        }
    }
    function change(index, v, action) {
        var data = numbers(rangeKey, 7, 0)
        data[4 + index] = Math.round(v)
        sendOne(rangeKey, data, action)
    }
    onLoaded: showValues()
    onRangeKeyChanged: showValues()

    UiComboBox {
        objectName: "range"
        Layout.fillWidth: true
        enabled: !colorize.checked
        label: Tr.s("IDS_HUE_RANGE", "Range")
        model: [Tr.s("IDS_HUE_RANGE_ALL", "Whole picture"), Tr.s("IDS_COLOR_RED", "Red"), Tr.s("IDS_COLOR_YELLOW", "Yellow"),
                Tr.s("IDS_COLOR_GREEN", "Green"), Tr.s("IDS_COLOR_CYAN", "Cyan"), Tr.s("IDS_COLOR_BLUE", "Blue"),
                Tr.s("IDS_COLOR_MAGENTA", "Magenta")]
        onActivated: function(index) { layerPage.range = index }
    }
    Repeater {
        id: rows
        model: [
            { "label": Tr.s("IDS_PHOTO_HUE", "Hue"), "from": -180, "to": 180 },
            { "label": Tr.s("IDS_PHOTO_SATURATION", "Saturation"), "from": -100, "to": 100 },
            { "label": Tr.s("IDS_PHOTO_LIGHTNESS", "Lightness"), "from": -100, "to": 100 }
        ]
        UiValueSlider {
            objectName: layerPage.names[index]
            Layout.fillWidth: true
            label: modelData.label
            from: modelData.from; to: modelData.to
            Component.onCompleted: value = layerPage.numbers(layerPage.rangeKey, 7, 0)[4 + index]
            onMoved: function(v) { layerPage.change(index, v, "preview") }
            onCommitted: function(v) { layerPage.change(index, v, "confirm") }
        }
    }
    UiCheckBox {
        id: colorize
        objectName: "colorize"
        text: Tr.s("IDS_PHOTO_COLORIZE", "Colorize")
        onToggled: layerPage.sendOne("colorize", checked, "confirm")
    }
    Item { Layout.fillHeight: true }
}
