import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// Vibrance and saturation of a vibrance adjustment layer.
AdjustLayerPage {
    id: layerPage
    kind: 1012
    title: Tr.s("IDS_NATURAL_SATURATION", "Natural saturation")

    AdjustParamSlider {
        objectName: "vibrance"
        page: layerPage; key: "vibrance"
        label: Tr.s("IDS_NATURAL_SATURATION_VIBRANCE", "Vibrance")
        from: -100; to: 100
    }
    AdjustParamSlider {
        objectName: "saturation"
        page: layerPage; key: "saturation"
        label: Tr.s("IDS_PHOTO_SATURATION", "Saturation")
        from: -100; to: 100
    }
    Item { Layout.fillHeight: true }
}
