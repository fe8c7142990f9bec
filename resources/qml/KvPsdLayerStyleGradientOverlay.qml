import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// A gradient overlay of the layer-style dialog.
LayerStylePage {
    mode: "gradient"
    effectType: 1006
    multi: true
    pageFile: "KvPsdLayerStyleGradientOverlay.qml"

    LsSection { text: Tr.s("IDS_IMAGE_FILL_GRADIENT", "Gradient") }
    RowLayout {
        spacing: Theme.gapM
        UiLabel { text: Tr.s("IDS_LABEL_COLOR_GRADIENT", "Gradient Color:"); Layout.preferredWidth: Theme.w(120); elide: Text.ElideNone; wrapMode: Text.WrapAtWordBoundaryOrAnywhere }
        LsGradientButton { pickKey: "gradientOverlay" }
    }
    LsBlendBox {}
    LsSlider { lsKey: "opacity"; label: Tr.s("IDS_LABEL_TRANSPARENCY", "Opacity:") }
}
