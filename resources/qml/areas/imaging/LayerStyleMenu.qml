import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The layer-style entries of the layer panel's context menu, each enabled by
// its test as the menu opens.
QQC.Menu {
    id: menu

    readonly property var ctl: typeof layerStyleUIControl !== "undefined" ? layerStyleUIControl : null
    readonly property var window: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property bool canCopy: false
    property bool canPaste: false
    property bool canClear: false

    onAboutToShow: {
        canCopy = !!ctl && ctl.canCopyLayerStyle()
        canPaste = !!ctl && ctl.canPasteLayerStyle()
        canClear = !!ctl && ctl.canClearLayerStyle()
    }

    QQC.MenuItem {
        objectName: "layerStyleEntry"
        text: Tr.s("IDS_LAYER_STYLE_DIALOG", "Layer style...")
        onTriggered: if (menu.window) menu.window.showPsdLayerStyle("newIndex=blendingOption")
    }
    QQC.MenuItem {
        objectName: "copyLayerStyle"
        text: Tr.s("IDS_COPY_LAYERSTYLE", "copy layerstyle")
        enabled: menu.canCopy
        onTriggered: menu.ctl.doCopyLayerStyle()
    }
    QQC.MenuItem {
        objectName: "pasteLayerStyle"
        text: Tr.s("IDS_PASTE_LAYERSTYLE", "paste layerstyle")
        enabled: menu.canPaste
        onTriggered: menu.ctl.doPasteLayerStyle()
    }
    QQC.MenuItem {
        objectName: "deleteLayerStyle"
        text: Tr.s("IDS_DELETE_LAYERSTYLE", "delete layerstyle")
        enabled: menu.canClear
        onTriggered: menu.ctl.doDeleteLayerStyle()
    }
    QQC.MenuItem {
        objectName: "rasterizeLayerStyle"
        text: Tr.s("IDS_TEXT_RASTERIZE_LAYERS_STYLES", "Rasterize layer styles")
        enabled: menu.canCopy
        onTriggered: if (menu.window) menu.window.doRasterLayerStyles()
    }
}
