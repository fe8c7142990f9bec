import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// Brightness and contrast of a brightness adjustment layer.
AdjustLayerPage {
    id: layerPage
    kind: 1001
    title: Tr.s("IDS_OBJECT_PHOTO_ADJUST_BRIGHTNESS", "Brightness")

    AdjustParamSlider {
        objectName: "bright"
        page: layerPage; key: "bright"
        label: Tr.s("IDS_PHOTO_BRIGHTNESS", "Brightness")
        from: -127; to: 127
    }
    AdjustParamSlider {
        objectName: "contrast"
        page: layerPage; key: "contrast"
        label: Tr.s("IDS_PHOTO_CONTRAST", "Contrast")
        from: -127; to: 127
    }
    Item { Layout.fillHeight: true }
}
