import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// The number of levels of a posterize adjustment layer.
AdjustLayerPage {
    id: layerPage
    kind: 1010
    title: Tr.s("IDS_TONE_SEPARATION", "Tone separation")

    AdjustParamSlider {
        objectName: "level"
        page: layerPage; key: "level"; neutral: 4
        label: Tr.s("IDS_TONE_SEPARATION_LEVEL", "Levels")
        from: 2; to: 255
    }
    Item { Layout.fillHeight: true }
}
