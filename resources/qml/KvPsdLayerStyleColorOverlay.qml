import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// A colour overlay of the layer-style dialog.
LayerStylePage {
    mode: "color"
    effectType: 1005
    multi: true
    pageFile: "KvPsdLayerStyleColorOverlay.qml"

    LsSection { text: Tr.s("IDS_ART_TEXT_COLOR", "Color") }
    RowLayout {
        spacing: Theme.gapM
        LsBlendBox {}
        LsColorButton { lsKey: "coloroverlay_fillcolor"; pickKey: "colorOverlayColor" }
    }
    LsSlider { lsKey: "opacity"; label: Tr.s("IDS_LABEL_TRANSPARENCY", "Opacity:") }
}
