import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// The pattern overlay of the layer-style dialog. The fill list only chooses
// which picker the button opens; both write the texture file.
LayerStylePage {
    mode: "pattern"
    effectType: 1007
    pageFile: "KvPsdLayerStylePatternOverlay.qml"

    LsSection { text: Tr.s("IDS_IMAGE_FILL_PATTERN", "Pattern") }
    RowLayout {
        spacing: Theme.gapM
        LsCombo {
            id: kind
            stored: false
            label: Tr.s("IDS_LABEL_FILL_TYPE", "Fill type")
            options: [Tr.s("IDS_IMAGE_FILL_TEXTURE", "TEXTURE"), Tr.s("IDS_IMAGE_FILL_PATTERN", "PATTERN")]
        }
        LsTextureButton { visible: kind.currentIndex === 0; pickKey: "textureOverlay" }
        LsTextureButton { visible: kind.currentIndex === 1; pickKey: "patternOverlay"; pattern: true }
    }
    LsBlendBox {}
    LsSlider { lsKey: "opacity"; label: Tr.s("IDS_LABEL_TRANSPARENCY", "Opacity:") }
    LsAngle { lsKey: "angle"; label: Tr.s("IDS_LABEL_ANGLE", "Angle:") }
    LsSlider { lsKey: "scale"; label: Tr.s("IDS_LABEL_SCALE", "Scale"); from: 10; to: 150 }
}
