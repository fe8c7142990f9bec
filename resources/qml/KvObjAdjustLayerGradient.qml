import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// A gradient fill layer: its angle, scale, opacity and kind; the gradient
// stops are kept as they were read.
AdjustLayerPage {
    id: layerPage
    kind: 1005
    title: Tr.s("IDS_LAYERLIST_GRADIENT_COLOR_FILL", "Grandient color fill")

    function showValues() {
        var infos = params["colorInfos"]
        styleBox.currentIndex = Math.max(0, Math.min(1, Math.round(number("style", 0))))
        if (infos && typeof infos === "object" && infos["type"] !== undefined)
            styleBox.currentIndex = Math.max(0, Math.min(1, Math.round(Number(infos["type"]) || 0)))
    }
    function setStyle(index) {
        var infos = params["colorInfos"] && typeof params["colorInfos"] === "object" ? params["colorInfos"] : {}
        var next = {}
        for (var k in infos)
            next[k] = infos[k]
        next["type"] = index
        send({ "style": index, "colorInfos": next }, "confirm")
    }
    onLoaded: showValues()

    UiComboBox {
        id: styleBox
        objectName: "style"
        Layout.fillWidth: true
        label: Tr.s("IDS_GRADIENT_TYPE", "Type")
        model: [Tr.s("IDS_GRADIENT_LINEAR", "Linear"), Tr.s("IDS_GRADIENT_RADIAL", "Radial")]
        onActivated: function(index) { layerPage.setStyle(index) }
    }
    AdjustParamSlider {
        objectName: "angle"
        page: layerPage; key: "angle"
        label: Tr.s("IDS_LABEL_ANGLE", "Angle")
        from: 0; to: 360; suffix: "\u00b0"
    }
    AdjustParamSlider {
        objectName: "scale"
        page: layerPage; key: "scale"; neutral: 100
        label: Tr.s("IDS_LABEL_SCALE", "Scale")
        from: 10; to: 150; suffix: "%"
    }
    AdjustParamSlider {
        objectName: "opacity"
        page: layerPage; key: "opacity"; neutral: 100
        label: Tr.s("IDS_LABEL_OPACITY", "Opacity")
        from: 0; to: 100; suffix: "%"
    }
    Item { Layout.fillHeight: true }
}
