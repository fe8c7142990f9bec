import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// An inner shadow of the layer-style dialog.
LayerStylePage {
    mode: "innerShadow"
    effectType: 1002
    multi: true
    pageFile: "KvPsdLayerStyleInnerShadow.qml"

    LsSection { text: Tr.s("IDS_LABEL_STRUCTURE", "Structure") }
    RowLayout {
        spacing: Theme.gapM
        LsBlendBox {}
        LsColorButton { lsKey: "innershadow_fillcolor"; pickKey: "innerShadowColor" }
    }
    LsSlider { lsKey: "opacity"; label: Tr.s("IDS_LABEL_TRANSPARENCY", "Opacity:") }
    LsAngle { lsKey: "innershadow_angle"; label: Tr.s("IDS_LABEL_ANGLE", "Angle:") }
    LsDistance {
        lsKey: "innershadow_distance"
        label: Tr.s("IDS_LABEL_DISTANCE", "Distance")
        kneeValue: 450
        kneePart: 0.9
    }
    LsSlider { lsKey: "innershadow_spread"; label: Tr.s("IDS_LABEL_BLOCK", "Chock:") }
    LsSlider { lsKey: "innershadow_size"; label: Tr.s("IDS_LABEL_SIZE", "Size:"); from: 0; to: 250; pixels: true }
    LsSection { text: Tr.s("IDS_LABEL_QUALITY", "Quality") }
    LsSlider { lsKey: "innershadow_noise"; label: Tr.s("IDS_LABEL_MIXED_COLOR", "Noise:") }
}
