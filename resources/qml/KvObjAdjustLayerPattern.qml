import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// The angle and scale of a pattern fill layer's texture.
AdjustLayerPage {
    id: layerPage
    kind: 1008
    title: Tr.s("IDS_ART_TEXT_PATTERNS", "Pattern fill")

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
    Item { Layout.fillHeight: true }
}
