import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// Colour balance of a colour-balance adjustment layer: three colour pairs for
// the shadows, the midtones or the highlights, and whether lightness is kept.
AdjustLayerPage {
    id: layerPage
    kind: 1002
    title: Tr.s("IDS_COLOR_BALANCE", "Color balance")

    property string tone: "midtones"
    readonly property var tones: ["shadows", "midtones", "highlights"]

    function showValues() {
        for (var i = 0; i < pairs.count; ++i) {
            if (pairs.itemAt(i))
                pairs.itemAt(i).value = number(pairs.itemAt(i).key, 0)
        }
        keepLight.checked = params["preserve_luminosity"] === true
    }
    onLoaded: showValues()
    onToneChanged: showValues()

    UiComboBox {
        objectName: "tone"
        Layout.fillWidth: true
        label: Tr.s("IDS_COLOR_BALANCE_TONE", "Tone")
        model: [Tr.s("IDS_COLOR_BALANCE_SHADOWS", "Shadows"), Tr.s("IDS_COLOR_BALANCE_MIDTONES", "Midtones"),
                Tr.s("IDS_COLOR_BALANCE_HIGHLIGHTS", "Highlights")]
        currentIndex: 1
        onActivated: function(index) { layerPage.tone = layerPage.tones[index] }
    }
    Repeater {
        id: pairs
        model: [
            { "colour": "cyan", "label": Tr.s("IDS_COLOR_BALANCE_CYAN_RED", "Cyan - Red") },
            { "colour": "magenta", "label": Tr.s("IDS_COLOR_BALANCE_MAGENTA_GREEN", "Magenta - Green") },
            { "colour": "yellow", "label": Tr.s("IDS_COLOR_BALANCE_YELLOW_BLUE", "Yellow - Blue") }
        ]
        UiValueSlider {
            readonly property string key: modelData.colour + "_" + layerPage.tone
            objectName: modelData.colour
            Layout.fillWidth: true
            label: modelData.label
            from: -100; to: 100
            Component.onCompleted: value = layerPage.number(key, 0)
            onMoved: function(v) { layerPage.sendOne(key, Math.round(v), "preview") }
            onCommitted: function(v) { layerPage.sendOne(key, Math.round(v), "confirm") }
        }
    }
    UiCheckBox {
        id: keepLight
        objectName: "preserveLuminosity"
        text: Tr.s("IDS_COLOR_BALANCE_PRESERVE", "Preserve luminosity")
        onToggled: layerPage.sendOne("preserve_luminosity", checked, "confirm")
    }
    Item { Layout.fillHeight: true }
}
