import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// The grey each colour range turns into, for a black-and-white adjustment
// layer; the blue weight is kept under "black".
AdjustLayerPage {
    id: layerPage
    kind: 1016
    title: Tr.s("IDS_BLACK_WHITE", "Black and white")

    Repeater {
        model: [
            { "key": "red", "label": Tr.s("IDS_COLOR_RED", "Red"), "start": 40 },
            { "key": "yellow", "label": Tr.s("IDS_COLOR_YELLOW", "Yellow"), "start": 60 },
            { "key": "green", "label": Tr.s("IDS_COLOR_GREEN", "Green"), "start": 40 },
            { "key": "cyan", "label": Tr.s("IDS_COLOR_CYAN", "Cyan"), "start": 60 },
            { "key": "black", "label": Tr.s("IDS_COLOR_BLUE", "Blue"), "start": 20 },
            { "key": "magenta", "label": Tr.s("IDS_COLOR_MAGENTA", "Magenta"), "start": 80 }
        ]
        AdjustParamSlider {
            objectName: "weight_" + modelData.key
            page: layerPage; key: modelData.key; neutral: modelData.start
            label: modelData.label
            from: -200; to: 300; suffix: "%"
        }
    }
    Item { Layout.fillHeight: true }
}
