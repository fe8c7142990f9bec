import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// A stroke of the layer-style dialog: size, position, blend and a colour,
// gradient, texture or pattern fill.
LayerStylePage {
    id: page
    mode: "stroke"
    effectType: 1001
    multi: true
    pageFile: "KvPsdLayerStyleStroke.qml"
    readonly property int fillType: revision >= 0 ? Number(value("border_filltype", 0)) : 0

    LsSection { text: Tr.s("IDS_LABEL_STRUCTURE", "Structure") }
    LsSlider { lsKey: "border_size"; label: Tr.s("IDS_LABEL_SIZE", "Size:"); from: 1; to: 250; pixels: true }
    LsCombo {
        lsKey: "border_style"
        label: Tr.s("IDS_LABEL_POSITION", "Position:")
        options: [Tr.s("IDS_LOCATION_EXTERNAL", "External"), Tr.s("IDS_LOCATION_INTERNAL", "Internal"),
                  Tr.s("IDS_ALIGN_H_CENTER", "Center")]
    }
    LsBlendBox {}
    LsSlider { lsKey: "opacity"; label: Tr.s("IDS_LABEL_TRANSPARENCY", "Opacity:") }
    RowLayout {
        spacing: Theme.gapM
        LsCombo {
            objectName: "fillType"
            lsKey: "border_filltype"
            label: Tr.s("IDS_LABEL_FILL_TYPE", "Fill type")
            options: [Tr.s("IDS_ART_TEXT_COLOR", "COLOR"), Tr.s("IDS_IMAGE_FILL_GRADIENT", "GRADIENT"),
                      Tr.s("IDS_IMAGE_FILL_TEXTURE", "TEXTURE"), Tr.s("IDS_IMAGE_FILL_PATTERN", "PATTERN")]
        }
        LsColorButton { objectName: "colourButton"; visible: page.fillType === 0; lsKey: "border_fillcolor"; pickKey: "strokeColor" }
        LsGradientButton { visible: page.fillType === 1; pickKey: "strokeColor" }
        LsTextureButton { objectName: "textureButton"; visible: page.fillType === 2; pickKey: "strokeColor" }
        LsTextureButton { visible: page.fillType === 3; pickKey: "strokeColor"; pattern: true }
    }
    LsAngle { objectName: "textureAngle"; visible: page.fillType >= 2; lsKey: "angle"; label: Tr.s("IDS_LABEL_ANGLE", "Angle:") }
    LsSlider { visible: page.fillType >= 2; lsKey: "scale"; label: Tr.s("IDS_LABEL_SCALE", "Scale"); from: 10; to: 150 }
}
