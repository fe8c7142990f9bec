import QtQuick 2.15
import Velmora.Ui 1.0

// Spherical deformation: a lens over a circle whose centre and radius point
// the user also drags on the canvas.
GmicFilterDialog {
    pageName: "KvObjectCircleTransform.qml"
    filterKey: "IDS_MODEL_EFFECT_SPHERICAL_DEFORMATION"
    title: Tr.s("IDS_MODEL_EFFECT_SPHERICAL_DEFORMATION", "spherical deformation")
    painterName: "fx_circle_transform"
    cardWidth: 400
    cardHeight: 350
    // Opened at a size of the window's own; where the controls need more, the
    // panel grows down and to the right, moving left only as far as the
    // window's edge asks, so its buttons stay in reach.
    function fitContent() {
        if (overWindow || !host)
            return
        var wider = Math.max(0, Math.ceil(neededWidth + 2 * Theme.pad - width))
        var taller = Math.max(0, Math.ceil(neededHeight + 2 * Theme.pad - height))
        if (wider <= 0 && taller <= 0)
            return
        var at = host.getQmlDialogPos(pageName)
        var overflow = Math.max(0, Math.ceil(at.x + width + wider - host.width))
        host.resizeDialog(pageName, -overflow, 0, wider, taller)
    }
    onNeededWidthChanged: Qt.callLater(fitContent)
    onNeededHeightChanged: Qt.callLater(fitContent)
    controls: [
        { kind: "slider", key: "cx", label: Tr.s("IDS_EFFECT_CENTER_X", "Center x:"), from: 0, to: 100, value: 50, step: 0.1, decimals: 1 },
        { kind: "slider", key: "cy", label: Tr.s("IDS_EFFECT_CENTER_Y", "Center y:"), from: 0, to: 100, value: 50, step: 0.1, decimals: 1 },
        { kind: "slider", key: "rx", label: Tr.s("IDS_MODEL_EFFECT_RADIUS_X", "Radius x"), from: 0, to: 100, value: 75, step: 0.1, decimals: 1 },
        { kind: "slider", key: "ry", label: Tr.s("IDS_MODEL_EFFECT_RADIUS_Y", "Radius y"), from: 0, to: 100, value: 50, step: 0.1, decimals: 1 },
        { kind: "slider", key: "landscape", label: Tr.s("IDS_MODEL_EFFECT_LANDSCAPE", "Landscape"), from: -16, to: 16, value: -2, step: 0.1, decimals: 1 },
        { kind: "slider", key: "portrait", label: Tr.s("IDS_MODEL_EFFECT_PORTRAIT", "Portrait"), from: -16, to: 16, value: -2, step: 0.1, decimals: 1 },
        { kind: "combo", key: "symmetry", label: Tr.s("IDS_MODEL_EFFECT_SYMMETRY", "Symmetry"),
          options: [Tr.s("IDS_IMAGE_FILL_NO", "Null"), Tr.s("IDS_LOCATION_INTERNAL", "Inside"), Tr.s("IDS_LOCATION_EXTERNAL", "Outside")], value: 0 },
        { kind: "combo", key: "interpolation", label: Tr.s("IDS_MODEL_EFFECT_INTERPOLATION", "Interpolation"),
          options: [Tr.s("IDS_CLOSEST_NEIGHBOR", "Nearest"), Tr.s("IDS_LABEL_GRADIENT_LINEAR", "Linear")], value: 1 },
        { kind: "combo", key: "boundary", label: Tr.s("IDS_MODEL_EFFECT_BOUNDARY", "Boundary"),
          options: [Tr.s("IDS_MODEL_COLOR_TRANSPARENT", "Transparent"), Tr.s("IDS_CLOSEST_NEIGHBOR", "Nearest"),
                    Tr.s("IDS_PERIODIC_TILING", "Periodic"), Tr.s("IDS_IMAGE_TILING", "Mirror")], value: 3 }
    ]
    line: function(v) {
        return ["fx_circle_transform", v.cx, v.cy, v.rx, v.ry, v.landscape, v.portrait, v.symmetry, v.interpolation,
                v.boundary, 1]
    }
}
