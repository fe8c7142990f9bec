import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// The colour of a colour fill layer ("color": alpha, red, green, blue as
// eight hexadecimal digits; always opaque).
AdjustLayerPage {
    id: layerPage
    kind: 1004
    title: Tr.s("IDS_LAYERLIST_COLOR_FILL", "Color fill")

    readonly property var swatches: ["#000000", "#ffffff", "#808080", "#ff0000", "#ff8000", "#ffff00", "#80ff00",
        "#00ff00", "#00ff80", "#00ffff", "#0080ff", "#0000ff", "#8000ff", "#ff00ff", "#ff0080", "#804000"]
    // The shown colour as "#rrggbb".
    readonly property string current: {
        var text = String(params["color"] || "")
        return /^[0-9a-fA-F]{8}$/.test(text) ? "#" + text.substring(2).toLowerCase() : "#000000"
    }

    UiColorSwatch {
        objectName: "currentColor"
        label: Tr.s("IDS_LAYERLIST_COLOR_FILL", "Color fill")
        color: layerPage.current
        activeFocusOnTab: false
    }
    UiSwatchGrid {
        objectName: "colors"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.ceil(layerPage.swatches.length / columns) * (swatchSize + Theme.gapS)
        label: Tr.s("IDS_LAYERLIST_COLOR_FILL", "Color fill")
        model: layerPage.swatches
        columns: 8
        currentIndex: layerPage.swatches.indexOf(layerPage.current)
        onPicked: function(colour, index) { layerPage.sendOne("color", "ff" + layerPage.swatches[index].substring(1), "confirm") }
    }
    Item { Layout.fillHeight: true }
}
