import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// A drop shadow of the layer-style dialog.
LayerStylePage {
    mode: "dropShadow"
    effectType: 1009
    multi: true
    pageFile: "KvPsdLayerStyleProjection.qml"

    LsSection { text: Tr.s("IDS_LABEL_STRUCTURE", "Structure") }
    RowLayout {
        spacing: Theme.gapM
        LsBlendBox {}
        LsColorButton { lsKey: "dropshadow_fillcolor"; pickKey: "projectionColor" }
    }
    LsSlider { lsKey: "opacity"; label: Tr.s("IDS_LABEL_TRANSPARENCY", "Opacity:") }
    LsAngle { lsKey: "dropshadow_angle"; label: Tr.s("IDS_LABEL_ANGLE", "Angle:") }
    LsDistance {
        objectName: "distance"
        lsKey: "dropshadow_distance"
        label: Tr.s("IDS_LABEL_DISTANCE", "Distance")
        kneeValue: 100
        kneePart: 0.8
    }
    LsSlider { lsKey: "dropshadow_spread"; label: Tr.s("IDS_LABEL_SPREAD", "Spread:") }
    LsSlider { lsKey: "dropshadow_size"; label: Tr.s("IDS_LABEL_SIZE", "Size:"); from: 0; to: 255; pixels: true }
    LsSection { text: Tr.s("IDS_LABEL_QUALITY", "Quality") }
    LsSlider { lsKey: "dropshadow_noise"; label: Tr.s("IDS_LABEL_MIXED_COLOR", "Noise:") }
}
