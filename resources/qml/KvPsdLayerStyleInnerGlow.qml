import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// The inner glow of the layer-style dialog.
LayerStylePage {
    id: page
    mode: "innerGlow"
    effectType: 1003
    pageFile: "KvPsdLayerStyleInnerGlow.qml"
    readonly property int fillType: revision >= 0 ? Number(value("inner_filltype", 0)) : 0

    LsSection { text: Tr.s("IDS_LABEL_STRUCTURE", "Structure") }
    LsBlendBox {}
    LsSlider { lsKey: "opacity"; label: Tr.s("IDS_LABEL_TRANSPARENCY", "Opacity:") }
    LsSlider { lsKey: "inner_noise"; label: Tr.s("IDS_LABEL_MIXED_COLOR", "Noise:") }
    RowLayout {
        spacing: Theme.gapM
        LsCombo {
            lsKey: "inner_filltype"
            label: Tr.s("IDS_LABEL_GLOW_COLOR", "Glow color:")
            options: [Tr.s("IDS_ART_TEXT_COLOR", "COLOR"), Tr.s("IDS_IMAGE_FILL_GRADIENT", "GRADIENT")]
        }
        LsColorButton { visible: page.fillType === 0; lsKey: "inner_fillcolor"; pickKey: "innerGlowColor" }
        LsGradientButton { visible: page.fillType === 1; pickKey: "innerGlowColor" }
    }
    LsSection { text: Tr.s("IDS_LABEL_GRAPHIC", "Graphic") }
    LsRadio {
        lsKey: "inner_source"
        label: Tr.s("IDS_LABEL_SOURCE", "Source:")
        options: [Tr.s("IDS_ALIGN_H_CENTER", "Center"), Tr.s("IDS_LABEL_TEXT_EDGE", "Edge")]
    }
    LsSlider { lsKey: "inner_spread"; label: Tr.s("IDS_LABEL_BLOCK", "Chock:") }
    LsSlider { lsKey: "inner_size"; label: Tr.s("IDS_LABEL_SIZE", "Size:"); from: 0; to: 255; pixels: true }
}
