import QtQuick 2.15
import Velmora.Ui 1.0
import "areas/imaging"

// The texture box of the layer-style pages.
LayerStyleTextureBox {
    pageName: "KvPsdLayerStyleTextureBox.qml"
    title: Tr.s("IDS_IMAGE_FILL_TEXTURE", "TEXTURE")
}
