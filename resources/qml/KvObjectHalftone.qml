import QtQuick 2.15
import Velmora.Ui 1.0

// Halftone: the picture as dots of a few shades.
GmicFilterDialog {
    pageName: "KvObjectHalftone.qml"
    filterKey: "IDS_MODEL_EFFECT_HALFTONE"
    title: Tr.s("IDS_MODEL_EFFECT_HALFTONE", "halftone")
    controls: [
        { kind: "slider", key: "brightness", label: Tr.s("IDS_PHOTO_BRIGHTNESS", "Brightness"), from: -100, to: 100, value: 0 },
        { kind: "slider", key: "contrast", label: Tr.s("IDS_PHOTO_CONTRAST", "Contrast"), from: -100, to: 100, value: 0 },
        { kind: "slider", key: "gamma", label: Tr.s("IDS_MODEL_EFFECT_GAMMA", "Gamma"), from: -100, to: 100, value: 0 },
        { kind: "slider", key: "smoothness", label: Tr.s("IDS_MODEL_EFFECT_SMOOTHNESS", "Smoothness"), from: 0, to: 10, value: 0, step: 0.1, decimals: 1 },
        { kind: "slider", key: "shades", label: Tr.s("IDS_MODEL_EFFECT_SHADES", "Shades"), from: 2, to: 32, value: 5 },
        { kind: "slider", key: "low", label: Tr.s("IDS_MODEL_EFFECT_LOW_SIZE", "Low size"), from: 2, to: 256, value: 8 },
        { kind: "slider", key: "high", label: Tr.s("IDS_MODEL_EFFECT_HIGH_SIZE", "High size"), from: 2, to: 256, value: 8 },
        { kind: "combo", key: "shape", label: Tr.s("IDS_LABEL_SHAPE", "shape:"),
          options: [Tr.s("IDS_SQUARE", "Square"), Tr.s("IDS_LABEL_GRADIENT_DIAMOND", "diamond"),
                    Tr.s("IDS_PAINTER_SHAPE_CIRCLE", "Circle"), Tr.s("IDS_SQUARE_REVERSE", "Square, reversed"),
                    Tr.s("IDS_LOZENGE_REVERSE", "Diamond, reversed"), Tr.s("IDS_CIRCLE_REVERSE", "Circle, reversed")],
          value: 5 },
        { kind: "slider", key: "dots", label: Tr.s("IDS_MODEL_EFFECT_HALFTONE_SMOOTHNESS", "Halftone smoothness"), from: 0, to: 32, value: 0.1, step: 0.1, decimals: 1 }
    ]
    line: function(v) {
        return ["fx_halftone", v.brightness, v.contrast, v.gamma, v.smoothness, v.shades, v.low, v.high, v.shape, v.dots,
                0, 50, 50]
    }
}
