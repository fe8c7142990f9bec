import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// Bevel and emboss of the layer-style dialog.
LayerStylePage {
    mode: "bevelAndEmboss"
    effectType: 1000
    pageFile: "KvPsdLayerStyleBevelAndEmboss.qml"

    LsSection { text: Tr.s("IDS_LABEL_STRUCTURE", "Structure") }
    LsCombo {
        lsKey: "bevel_style"
        label: Tr.s("IDS_LABEL_STYLE", "Style")
        options: [Tr.s("IDS_LABEL_OUTER_BEVEL", "Outer bevel"), Tr.s("IDS_LABEL_INNER_BEVEL", "Inner bevel"),
                  Tr.s("IDS_LABEL_EMBOSS_EFFECT", "Emboss effect"), Tr.s("IDS_LABEL_PILLOW_RELIEF", "Pillow relief")]
    }
    LsCombo {
        lsKey: "bevel_method"
        label: Tr.s("IDS_LABEL_METHOD", "Method:")
        options: [Tr.s("IDS_MODEL_STYLE_SMOOTH", "Smooth"), Tr.s("IDS_CLEAR_CARVING", "Clear carving"),
                  Tr.s("IDS_SOFT_CARVING", "Soft carving")]
    }
    LsSlider { lsKey: "bevel_depth"; label: Tr.s("IDS_LABEL_DEPTH", "Depth:"); from: 1; to: 100 }
    LsRadio {
        lsKey: "bevel_direction"
        label: Tr.s("IDS_PHYSICSOBJ_DIRECTION", "Direction:")
        options: [Tr.s("IDS_LABEL_UP", "Up"), Tr.s("IDS_LABEL_DOWN", "Down")]
    }
    LsSlider { lsKey: "bevel_size"; label: Tr.s("IDS_LABEL_SIZE", "Size:"); from: 0; to: 250; pixels: true }

    LsSection { text: Tr.s("IDS_ART_TEXT_YIN_SHADOW", "Shadow:") }
    LsAngle { lsKey: "bevel_angle"; label: Tr.s("IDS_LABEL_ANGLE", "Angle:") }
    LsAngle { lsKey: "bevel_altitude"; label: Tr.s("IDS_LABEL_HEIGHT", "High"); dial: false; from: 1; to: 90 }
    RowLayout {
        spacing: Theme.gapM
        LsBlendBox { lsKey: "bevel_hiliblendmode"; label: Tr.s("IDS_LABEL_HIGHLIGHT_MODE", "Highlight mode:") }
        LsColorButton { lsKey: "bevel_hilifillcolor"; pickKey: "highLightModeColor" }
    }
    LsSlider { lsKey: "bevel_hiliopacity"; label: Tr.s("IDS_LABEL_TRANSPARENCY", "Opacity:") }
    RowLayout {
        spacing: Theme.gapM
        LsBlendBox { lsKey: "bevel_shadowblendmode"; label: Tr.s("IDS_LABEL_SHADOW_MODE", "Shadow mode:") }
        LsColorButton { lsKey: "bevel_shadowfillcolor"; pickKey: "shadowModeColor" }
    }
    LsSlider { lsKey: "bevel_shadowopacity"; label: Tr.s("IDS_LABEL_TRANSPARENCY", "Opacity:") }
}
