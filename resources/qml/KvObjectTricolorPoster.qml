import QtQuick 2.15
import Velmora.Ui 1.0

// Tricolor poster: three flat tones.
GmicFilterDialog {
    pageName: "KvObjectTricolorPoster.qml"
    filterKey: "IDS_MODEL_EFFECT_TRICOLOR_POSTER"
    title: Tr.s("IDS_MODEL_EFFECT_TRICOLOR_POSTER", "tricolor poster")
    controls: [
        { kind: "slider", key: "gamma", label: Tr.s("IDS_MODEL_EFFECT_GAMMA", "Gamma"), from: -3, to: 3, value: 0, step: 0.1, decimals: 1 },
        { kind: "slider", key: "smoothness", label: Tr.s("IDS_MODEL_EFFECT_SMOOTHNESS", "Smoothness"), from: 0, to: 20, value: 3, step: 0.1, decimals: 1 }
    ]
    line: function(v) { return ["fx_poster_hope", v.gamma, v.smoothness, 0, 50, 50] }
}
