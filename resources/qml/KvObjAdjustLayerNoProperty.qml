import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Several layers with an adjustment layer among them: nothing to set.
ColumnLayout {
    spacing: Theme.gapS
    UiLabel {
        objectName: "noProperty"
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        role: "caption"
        text: Tr.s("IDS_ADJUST_LAYER_NO_PROPERTY", "Select a single adjustment layer to change its settings.")
    }
    Item { Layout.fillHeight: true }
}
