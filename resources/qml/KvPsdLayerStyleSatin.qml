import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// The satin of the layer-style dialog.
LayerStylePage {
    mode: "satin"
    effectType: 1004
    pageFile: "KvPsdLayerStyleSatin.qml"

    LsSection { text: Tr.s("IDS_LABEL_STRUCTURE", "Structure") }
    RowLayout {
        spacing: Theme.gapM
        LsBlendBox {}
        LsColorButton { lsKey: "satin_fillcolor"; pickKey: "satinColor" }
    }
    LsSlider { lsKey: "opacity"; label: Tr.s("IDS_LABEL_TRANSPARENCY", "Opacity:") }
    LsAngle { lsKey: "satin_angle"; label: Tr.s("IDS_LABEL_ANGLE", "Angle:") }
    LsSlider { lsKey: "satin_distance"; label: Tr.s("IDS_LABEL_DISTANCE", "Distance"); from: 1; to: 250; pixels: true }
    LsSlider { lsKey: "satin_size"; label: Tr.s("IDS_LABEL_SIZE", "Size:"); from: 0; to: 250; pixels: true }
    LsCheck { lsKey: "satin_invert"; label: Tr.s("IDS_LABEL_COUTOUR_LINE", "Contour:"); text: Tr.s("IDS_LABLE_OPPOSITE", "Opposite") }
}
