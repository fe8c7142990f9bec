import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// An invert adjustment layer has nothing to set.
AdjustLayerPage {
    kind: 1007
    title: Tr.s("IDS_LABLE_OPPOSITE", "Opposite")

    UiLabel {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        role: "caption"
        text: Tr.s("IDS_ADJUST_LAYER_OPPOSITE_TIP", "Inverts the colours of the layers below it.")
    }
    Item { Layout.fillHeight: true }
}
