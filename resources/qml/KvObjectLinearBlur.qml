import QtQuick 2.15
import Velmora.Ui 1.0

// Linear blur: a G'MIC blur along one direction.
GmicFilterDialog {
    pageName: "KvObjectLinearBlur.qml"
    filterKey: "IDS_MODEL_EFFECT_LINEAR_BLUR"
    title: Tr.s("IDS_MODEL_EFFECT_LINEAR_BLUR", "linear blur")
    controls: [
        { kind: "slider", key: "strength", label: Tr.s("IDS_MODEL_EFFECT_STRENGTH", "Strength"), from: 0, to: 100, value: 10 },
        { kind: "slider", key: "orthogonal", label: Tr.s("IDS_MODEL_EFFECT_ORTHOGONAL", "Orthogonal"), from: 0, to: 100, value: 0.5, step: 0.1, decimals: 1 },
        { kind: "slider", key: "angle", label: Tr.s("IDS_EFFECT_ANGLE", "angle:"), from: 0, to: 180, value: 0 },
        { kind: "slider", key: "sharpening", label: Tr.s("IDS_MODEL_EFFECT_SHARPENING", "Sharpening"), from: 0, to: 500, value: 0 },
        { kind: "combo", key: "edge", label: Tr.s("IDS_MODEL_EFFECT_TRANSPARENT_AREA", "Transparent area"),
          options: [Tr.s("IDS_BLUR_ADGE", "Blur adge"), Tr.s("IDS_KEEP_EDGE", "Keep adge")], value: 0 }
    ]
    line: function(v) {
        return ["fx_blur_linear", v.strength, v.orthogonal, v.angle, v.sharpening, 1, v.edge === 1 ? 7 : 1, 0, 0, 50, 50]
    }
}
