import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// The outer glow of the layer-style dialog.
LayerStylePage {
    id: page
    mode: "outerGlow"
    effectType: 1008
    pageFile: "KvPsdLayerStyleOuterGlow.qml"
    readonly property int fillType: revision >= 0 ? Number(value("outer_filltype", 0)) : 0

    LsSection { text: Tr.s("IDS_LABEL_STRUCTURE", "Structure") }
    LsBlendBox {}
    LsSlider { lsKey: "opacity"; label: Tr.s("IDS_LABEL_TRANSPARENCY", "Opacity:") }
    LsSlider { lsKey: "outer_noise"; label: Tr.s("IDS_LABEL_MIXED_COLOR", "Noise:") }
    RowLayout {
        spacing: Theme.gapM
        LsCombo {
            lsKey: "outer_filltype"
            label: Tr.s("IDS_LABEL_GLOW_COLOR", "Glow color:")
            options: [Tr.s("IDS_ART_TEXT_COLOR", "COLOR"), Tr.s("IDS_IMAGE_FILL_GRADIENT", "GRADIENT")]
        }
        LsColorButton { visible: page.fillType === 0; lsKey: "outer_fillcolor"; pickKey: "outerGlowColor" }
        LsGradientButton { visible: page.fillType === 1; pickKey: "outerGlowColor" }
    }
    LsSection { text: Tr.s("IDS_LABEL_GRAPHIC", "Graphic") }
    LsCombo {
        lsKey: "outer_technique"
        label: Tr.s("IDS_LABEL_METHOD", "Technique:")
        options: [Tr.s("IDS_LABEL_SOFT", "Soft"), Tr.s("IDS_LABEL_ACCURATE", "Accurate")]
    }
    LsSlider { lsKey: "outer_spread"; label: Tr.s("IDS_LABEL_SPREAD", "Spread:") }
    LsSlider { lsKey: "outer_size"; label: Tr.s("IDS_LABEL_SIZE", "Size:"); from: 0; to: 255; pixels: true }
}
