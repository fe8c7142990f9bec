import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// Exposure and gamma of an exposure adjustment layer.
AdjustLayerPage {
    id: layerPage
    kind: 1013
    title: Tr.s("IDS_EXPOSURE", "Exposure")

    AdjustParamSlider {
        objectName: "exposure"
        page: layerPage; key: "exposure"
        label: Tr.s("IDS_EXPOSURE", "Exposure")
        from: -20; to: 20; stepSize: 0.01; decimals: 2
    }
    AdjustParamSlider {
        objectName: "gamma"
        page: layerPage; key: "gamma"; neutral: 1
        label: Tr.s("IDS_LEVEL_GAMMA", "Gamma")
        from: 0.01; to: 9.99; stepSize: 0.01; decimals: 2
    }
    Item { Layout.fillHeight: true }
}
