import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// The page's layers, topmost first ("objectListModel"), each row a KvObjListItem,
// with the new-layer, new-group, mask and clip-mask buttons below. Rows and
// mask thumbnails are dragged to reorder, to go into groups or to become masks.
// The list follows the controller's positioning requests.
ColumnLayout {
    id: panel

    readonly property var controller: typeof layerListController !== "undefined" ? layerListController : null
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var layers: typeof objectListModel !== "undefined" ? objectListModel : null
    readonly property alias count: list.count
    // The drop line while a row or a mask is dragged (-1: none).
    property int dropLineRow: -1
    property int dropOntoRow: -1

    objectName: "objLayerList"
    spacing: Theme.gapS

    // Where a drag at y (the list's coordinates) would drop: the row under the
    // pointer (-1 outside), the insertion row, whether it goes into a group,
    // and whether the row itself is the target (its middle half).
    function dropAt(y) {
        const at = y + list.contentY
        const hovered = list.indexAt(Theme.gapS, at)
        if (hovered < 0)
            return { mouse: -1, to: at < 0 ? 0 : list.count, intoGroup: false, onto: false }
        const item = list.itemAtIndex(hovered)
        const part = item ? (at - item.y) / Math.max(1, item.height) : 0.5
        const isGroup = item && item.obj_type === 1010
        const middle = part >= 0.25 && part <= 0.75
        return {
            mouse: hovered,
            to: part < 0.5 ? hovered : hovered + 1,
            intoGroup: isGroup && (middle || (item.obj_expand && part > 0.75)),
            onto: !isGroup && middle
        }
    }
    function showDrop(y) {
        const drop = dropAt(y)
        dropLineRow = drop.onto || drop.intoGroup ? -1 : drop.to
        dropOntoRow = drop.onto || drop.intoGroup ? drop.mouse : -1
    }
    function clearDrop() {
        dropLineRow = -1
        dropOntoRow = -1
    }
    function ask(key) {
        if (!mainWindow)
            return true
        return mainWindow.showMessage(Tr.s("IDS_SETUP_MSG_TITLE", "Message"), Tr.s(key, ""), "YESNO", "QUESTION") === 0
    }
    function roleValue(row, role) {
        return layers ? layers.data(row, layers.roleIds[role]) : undefined
    }
    // A dragged row let go at y.
    function dropRow(from, y) {
        clearDrop()
        if (!mainWindow || !controller)
            return
        const drop = dropAt(y)
        if (drop.onto && drop.mouse !== from) {
            // One layer that may be a mask, dropped onto another: it becomes its mask.
            if (controller.selectedLayerCount() !== 1 || !controller.canSetToMask(from))
                return
            const picture = roleValue(from, "obj_type") === 3
            const kind = picture ? 0 : 1
            let yes = true
            if (roleValue(from, "obj_mask_pixel") || roleValue(from, "obj_mask_vector"))
                yes = ask("IDS_QUESTION_APPLY_MASK")
            if (picture && roleValue(drop.mouse, "obj_mask_pixel"))
                yes = ask("IDS_QUESTION_REPLACE_MASK_PIXEL")
            if (!picture && roleValue(drop.mouse, "obj_mask_vector"))
                yes = ask("IDS_QUESTION_REPLACE_MASK_VECTOR")
            if (yes)
                mainWindow.addMask(from, kind, drop.mouse)
            return
        }
        // A group into a group five levels deep would reach a seventh level.
        if (drop.intoGroup && roleValue(from, "obj_type") === 1010 && roleValue(drop.mouse, "obj_level") > 4) {
            mainWindow.showMessage(Tr.s("LANG_MSGBOX_INFO", "Message"),
                                   Tr.s("IDS_LAYER_LEVEL_MAXIMUM_LIMIT", "layer level maximum limit."), "OK", "INFO")
            return
        }
        mainWindow.doMoveObj2Group(from, drop.to, drop.mouse, drop.intoGroup)
    }
    // A mask thumbnail (kind 0 pixel, 1 vector) let go at y.
    function dropMask(from, kind, y) {
        clearDrop()
        if (!mainWindow)
            return
        const drop = dropAt(y)
        if (drop.onto && drop.mouse !== from)
            mainWindow.addMask(from, kind === 0 ? 2 : 3, drop.mouse)
        else if (drop.mouse !== from)
            mainWindow.doMoveoutObjMask(from, drop.to, drop.mouse, drop.intoGroup)
    }

    ListView {
        id: list

        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        interactive: !panel.mainWindow || panel.mainWindow.layerMaskType === -1
        model: panel.layers
        delegate: KvObjListItem {
            layerList: panel
        }

        Rectangle {
            objectName: "dropLine"
            visible: panel.dropLineRow >= 0
            width: list.width
            height: Theme.px(2)
            color: Theme.colors.primaryBd
            y: {
                const row = Math.min(panel.dropLineRow, list.count - 1)
                const item = row >= 0 ? list.itemAtIndex(row) : null
                if (!item)
                    return 0
                return (panel.dropLineRow >= list.count ? item.y + item.height : item.y) - list.contentY
            }
        }

        Connections {
            target: panel.controller
            function onNotifyLayerPositioning(idxModel) {
                if (idxModel < 0 || idxModel >= list.count)
                    return
                const first = list.indexAt(0, list.contentY)
                const last = list.indexAt(0, list.contentY + list.height - 1)
                if (first >= 0 && idxModel <= first)
                    list.positionViewAtIndex(idxModel, ListView.Beginning)
                else if (last >= 0 && idxModel >= last)
                    list.positionViewAtIndex(idxModel, ListView.End)
                else
                    list.positionViewAtIndex(idxModel, ListView.Contain)
            }
        }

        UiLabel {
            anchors.top: parent.top
            visible: list.count === 0
            role: "caption"
            text: Tr.s("IDS_LEFT_PANEL_NO_LAYERS", "No layers")
        }
    }

    // The layer buttons wrap onto a second line where the panel is narrow.
    Flow {
        objectName: "layerButtons"
        Layout.fillWidth: true
        spacing: Theme.gapS
        enabled: !panel.mainWindow || panel.mainWindow.layerMaskType === -1

        UiButton {
            objectName: "newLayerButton"
            kind: "flat"
            text: "+"
            toolTipText: Tr.s("IDS_LAYER_NEW", "New layer")
            Accessible.name: toolTipText
            onClicked: if (panel.controller) panel.controller.createBlankImage("transparent", true, true)
        }
        UiButton {
            objectName: "newGroupButton"
            kind: "flat"
            text: "\u25a4"
            toolTipText: Tr.s("IDS_LAYERLIST_NEW_GROUP", "New group")
            Accessible.name: toolTipText
            onClicked: if (panel.mainWindow) panel.mainWindow.doCreateGroupObject(panel.controller ? panel.controller.selectedLayerCount() : 0, false)
        }
        UiButton {
            objectName: "addMaskButton"
            kind: "flat"
            text: "\u25d1"
            enabled: !!panel.layers && panel.layers.enableAddMask
            toolTipText: Tr.s("IDS_LABEL_ADD_MASK", "Add mask")
            Accessible.name: toolTipText
            // The panel opens at the button: under it, or above it where the
            // window ends first.
            onClicked: {
                if (!panel.mainWindow)
                    return
                const below = mapToItem(null, 0, height)
                const above = mapToItem(null, 0, 0)
                const room = panel.mainWindow.getMainWindowSize()
                const x = Math.max(0, Math.min(Math.round(below.x), room.width - 320))
                // Room for the title, three kinds of mask and Cancel.
                const h = 300
                const y = below.y + h <= room.height ? Math.round(below.y) : Math.max(0, Math.round(above.y) - h)
                panel.mainWindow.showDialog("KvObjLayerMask.qml", "", false, x, y, 320, h, true)
            }
        }
        UiButton {
            objectName: "adjustLayerButton"
            kind: "flat"
            text: "\u25d0"
            toolTipText: Tr.s("IDS_ADJUST_LAYER_NEW", "New adjustment layer")
            Accessible.name: toolTipText
            onClicked: if (panel.mainWindow) panel.mainWindow.showDialog("KvObjAdjustLayer.qml", "", false, Theme.w(240), Theme.h(120),
                                                                         Theme.w(300), Theme.h(560), true)
        }
        UiButton {
            objectName: "clipMaskButton"
            kind: "flat"
            text: "\u2193"
            checkable: true
            checked: !!panel.layers && panel.layers.clipMaskChecked
            enabled: !!panel.layers && panel.layers.enableClipMask
            toolTipText: Tr.s("IDS_OBJLIST_CLIPMASK", "clipmask")
            Accessible.name: toolTipText
            onClicked: {
                if (!panel.mainWindow)
                    return
                if (panel.layers.clipMaskChecked)
                    panel.mainWindow.unsetObjToClipMask()
                else
                    panel.mainWindow.setObjToClipMask()
            }
        }
        UiButton {
            objectName: "layerStyleButton"
            kind: "flat"
            text: "fx"
            toolTipText: Tr.s("IDS_LAYER_STYLE_DIALOG", "Layer style...")
            Accessible.name: toolTipText
            onClicked: if (panel.mainWindow) panel.mainWindow.showPsdLayerStyle("newIndex=blendingOption")
        }
    }

}
