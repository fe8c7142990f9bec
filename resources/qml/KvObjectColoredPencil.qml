import QtQuick 2.15
import Velmora.Ui 1.0

// Colored lead sketch: pencil strokes along the picture's contours.
GmicFilterDialog {
    pageName: "KvObjectColoredPencil.qml"
    filterKey: "IDS_MODEL_EFFECT_COLORED_LEAD_SKETCH"
    title: Tr.s("IDS_MODEL_EFFECT_COLORED_LEAD_SKETCH", "colored lead sketch")
    controls: [
        { kind: "slider", key: "strokes", label: Tr.s("IDS_MODEL_EFFECT_STROKES", "Strokes"), from: 1, to: 16, value: 3 },
        { kind: "slider", key: "start", label: Tr.s("IDS_MODEL_EFFECT_START_ANGLE", "Start angle"), from: 0, to: 180, value: 45 },
        { kind: "slider", key: "range", label: Tr.s("IDS_MODEL_EFFECT_ANGLE_RANGE", "Angle range"), from: 0, to: 180, value: 180 },
        { kind: "slider", key: "length", label: Tr.s("IDS_MODEL_EFFECT_STROKE_LENGTH", "Stroke length"), from: 0, to: 1000, value: 30 },
        { kind: "slider", key: "contour", label: Tr.s("IDS_MODEL_EFFECT_CONTOUR_THRESHOLD", "Contour threshold"), from: 0, to: 10, value: 1.75, step: 0.01, decimals: 2 },
        { kind: "slider", key: "opacity", label: Tr.s("IDS_LABEL_OPACITY", "Opacity"), from: 0, to: 0.3, value: 0.02, step: 0.01, decimals: 2 },
        { kind: "slider", key: "background", label: Tr.s("IDS_MODEL_EFFECT_BACKGROUND_INTENSITY", "Background intensity"), from: 0, to: 2, value: 0.5, step: 0.01, decimals: 2 },
        { kind: "slider", key: "density", label: Tr.s("IDS_MODEL_EFFECT_DENSITY", "Density"), from: 0, to: 5, value: 0.75, step: 0.01, decimals: 2 },
        { kind: "slider", key: "sharpen", label: Tr.s("IDS_MODEL_EFFECT_SHARPEN", "Sharpen"), from: 0, to: 1, value: 0.1, step: 0.01, decimals: 2 },
        { kind: "slider", key: "anisotropy", label: Tr.s("IDS_MODEL_EFFECT_ANISOTROPY", "Anisotropy"), from: 0, to: 1, value: 0.7, step: 0.01, decimals: 2 },
        { kind: "slider", key: "smooth", label: Tr.s("IDS_MODEL_STYLE_SMOOTH", "Smooth"), from: 0, to: 10, value: 3, step: 0.1, decimals: 1 },
        { kind: "slider", key: "coherence", label: Tr.s("IDS_MODEL_EFFECT_COHERENCE", "Coherence"), from: 0, to: 10, value: 6, step: 0.1, decimals: 1 },
        { kind: "check", key: "curved", label: Tr.s("IDS_MODEL_EFFECT_CURVED_STROKES", "Curved strokes"), value: 1 }
    ]
    line: function(v) {
        return ["fx_sketchbw", v.strokes, v.start, v.range, v.length, v.contour, v.opacity, v.background, v.density,
                v.sharpen, v.anisotropy, v.smooth, v.coherence, 0, v.curved, 4, 0, 0, 50, 50]
    }
}
