import QtQuick 2.15
import Velmora.Ui 1.0
import "areas/imaging"

// The pattern box of the layer-style pages.
LayerStyleTextureBox {
    pageName: "KvPsdLayerStylePatternBox.qml"
    title: Tr.s("IDS_IMAGE_FILL_PATTERN", "PATTERN")
}
