import QtQuick 2.15
import Velmora.Ui 1.0

// Polar projection: the picture wrapped round a centre (a little planet).
GmicFilterDialog {
    pageName: "KvObjectStereographicProjection.qml"
    filterKey: "IDS_MODEL_EFFECT_POLAR_PROJECTION"
    title: Tr.s("IDS_MODEL_EFFECT_POLAR_PROJECTION", "Polar projection")
    ignorePreviewBox: true
    controls: [
        { kind: "combo", key: "direction", label: Tr.s("IDS_MODEL_EFFECT_DIRECTION", "Direction"),
          options: [Tr.s("IDS_FORWARD", "Forward"), Tr.s("IDS_TURN_OVER", "Inverse")], value: 0 },
        { kind: "slider", key: "cx", label: Tr.s("IDS_EFFECT_CENTER_X", "Center x:"), from: 0, to: 100, value: 50 },
        { kind: "slider", key: "cy", label: Tr.s("IDS_EFFECT_CENTER_Y", "Center y:"), from: 0, to: 100, value: 50 },
        { kind: "slider", key: "rx", label: Tr.s("IDS_MODEL_EFFECT_RADIUS_X", "Radius x"), from: 0, to: 100, value: 50 },
        { kind: "slider", key: "ry", label: Tr.s("IDS_MODEL_EFFECT_RADIUS_Y", "Radius y"), from: 0, to: 100, value: 75 },
        { kind: "slider", key: "level", label: Tr.s("IDS_MODEL_EFFECT_HORIZONTAL_CORRECTION", "Horizontal correction"), from: -10, to: 10, value: 0, step: 0.1, decimals: 1 },
        { kind: "slider", key: "blur", label: Tr.s("IDS_MODEL_EFFECT_BLURRED_EDGES", "Blurred edges"), from: 0, to: 20, value: 0, step: 0.1, decimals: 1 },
        { kind: "slider", key: "expansion", label: Tr.s("IDS_MODEL_EFFECT_EXPANSION", "Expansion"), from: -2, to: 2, value: 0, step: 0.01, decimals: 2 },
        { kind: "combo", key: "mirror", label: Tr.s("IDS_MODEL_EFFECT_MIRROR", "Mirror"),
          options: [Tr.s("IDS_IMAGE_FILL_NO", "Null"), Tr.s("IDS_X_AXIS_FLIP", "X axis"), Tr.s("IDS_Y_AXIS_FLIP", "Y axis"),
                    Tr.s("IDS_X_Y_AXIS_FLIP", "X and Y axes")], value: 0 },
        { kind: "combo", key: "boundary", label: Tr.s("IDS_MODEL_EFFECT_BOUNDARY", "Boundary"),
          options: [Tr.s("IDS_MODEL_COLOR_TRANSPARENT", "Transparent"), Tr.s("IDS_CLOSEST_NEIGHBOR", "Nearest"),
                    Tr.s("IDS_PERIODIC_TILING", "Periodic"), Tr.s("IDS_IMAGE_TILING", "Mirror")], value: 0 }
    ]
    line: function(v) {
        return ["fx_project_stereographic", v.direction, v.cx, v.cy, v.rx, v.ry, v.level, v.blur, v.expansion, v.mirror,
                v.boundary, "\"" + num(v.cx) + "," + num(v.cy) + "\""]
    }
}
