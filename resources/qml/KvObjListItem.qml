import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import QtQuick.Templates 2.15 as T
import Velmora.Ui 1.0

// One row of the layer panel: visibility, lock, fold arrow of a group, the
// thumbnail, the mask thumbnails and the name, indented by its group level. A
// click waits briefly for a second one; Ctrl adds to the selection, Shift
// selects a range; a double click on the name renames the layer. The row and
// its mask thumbnails can be dragged (the layer list decides the drop).
T.Control {
    id: row

    required property int index
    required property var objId
    required property var name
    required property var image_url
    required property var obj_show
    required property var obj_selected
    required property var locked
    required property var obj_type
    required property var obj_level
    required property var obj_expand
    required property var parentlocked
    required property var obj_mask_pixel
    required property var obj_mask_vector
    required property var obj_mask_pixel_url
    required property var obj_mask_vector_url
    required property var obj_mask_pixel_selected
    required property var obj_mask_vector_selected
    required property var mask_pixel_enable
    required property var mask_vector_enable
    required property var obj_clipmask
    // The layer list that takes drops; null outside one.
    property var layerList: null

    objectName: "layerRow"
    readonly property var controller: typeof layerListController !== "undefined" ? layerListController : null
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var warp: typeof warpUIControl !== "undefined" ? warpUIControl : null
    // While a mask is edited the rows take no clicks.
    readonly property bool maskEditing: !!mainWindow && mainWindow.layerMaskType !== -1
    readonly property bool isGroup: obj_type === 1010
    property bool editing: false

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: Theme.target
    leftPadding: Theme.gapS + Number(obj_level) * Theme.gapL
    rightPadding: Theme.gapS

    Accessible.role: Accessible.ListItem
    Accessible.name: String(name)

    // While the canvas of a warp is moved with Space the rows keep the selection.
    function warpPanning() {
        return !!warp && warp.isWarpMode() && warp.isSpacePressed()
    }

    function leaveWarp() {
        if (warp && warp.checkAndCloseWarp)
            warp.checkAndCloseWarp(false, true)
    }

    function commitName(text) {
        editing = false
        if (controller && text !== String(name))
            controller.setLayerName(index, text)
    }

    // A press that moved far enough turns into a drag of the row.
    function dragDistance(a, b) { return Math.abs(a - b) > Theme.px(6) }
    function listY(item, y) { return row.layerList ? item.mapToItem(row.layerList, 0, y).y : 0 }

    Timer {
        id: singleClick
        interval: 300
        onTriggered: if (row.controller && !row.warpPanning()) row.controller.selectLayer(row.index, false)
    }

    // Clicks beside the buttons land on the row's background.
    background: Rectangle {
        color: row.obj_selected ? row.palette.highlight : hover.containsMouse ? row.palette.midlight : "transparent"
        border.width: row.obj_selected || (row.layerList && row.layerList.dropOntoRow === row.index) ? Theme.px(1) : 0
        border.color: Theme.colors.primaryBd

        MouseArea {
            id: hover
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            enabled: !row.maskEditing
            // The list would otherwise take a vertical drag over as a flick.
            preventStealing: true
            property real pressY: 0
            property bool dragging: false
            onPressed: function(mouse) { pressY = mouse.y; dragging = false }
            onPositionChanged: function(mouse) {
                if (!pressed || !row.layerList || !(mouse.buttons & Qt.LeftButton))
                    return
                if (!dragging && row.dragDistance(mouse.y, pressY)) {
                    dragging = true
                    singleClick.stop()
                }
                if (dragging)
                    row.layerList.showDrop(row.listY(hover, mouse.y))
            }
            onReleased: function(mouse) {
                if (dragging && row.layerList)
                    row.layerList.dropRow(row.index, row.listY(hover, mouse.y))
                // A new layer choice starts the channels over from the colours.
                if (row.mainWindow && row.mainWindow.isSupportFunction("channel")
                        && typeof channelUIControl !== "undefined" && channelUIControl)
                    channelUIControl.changeSelectObj()
            }
            onClicked: function(mouse) {
                if (!row.controller || dragging || row.warpPanning())
                    return
                if (mouse.button === Qt.RightButton) {
                    row.leaveWarp()
                    // Selects an unselected row alone, then opens the row menu.
                    row.controller.popupLayerMenu(row.index)
                    return
                }
                if (mouse.modifiers & Qt.ControlModifier)
                    row.controller.selectLayer(row.index, true)
                else if (mouse.modifiers & Qt.ShiftModifier)
                    row.controller.selectMultiLayers(row.index)
                else
                    singleClick.restart()
            }
            onDoubleClicked: function(mouse) {
                singleClick.stop()
                if (row.warpPanning())
                    return
                if (row.controller && !row.obj_selected)
                    row.controller.selectLayer(row.index, false)
                if (!row.locked)
                    row.editing = true
            }
        }
    }

    // The name takes what the row leaves, so the parts before it keep narrow:
    // a group row, one button longer, still shows its name in the default panel.
    // In a narrow panel the buttons and the picture give up width before the
    // name drops below a few letters.
    contentItem: RowLayout {
        spacing: Math.max(2, Math.round(Theme.gapS / 2))

        UiButton {
            objectName: "showButton"
            kind: "flat"
            enabled: !row.maskEditing
            // Glyphs keep the row narrow enough for the picture and the name;
            // the words go to the tool tip and the accessible name.
            Layout.preferredWidth: Math.round(Theme.target * 0.8)
            Layout.minimumWidth: Math.round(Theme.target * 0.6)
            leftPadding: 0
            rightPadding: 0
            text: row.obj_show ? "\u25C9" : "\u25CB"
            toolTipText: row.obj_show ? Tr.s("IDS_LAYER_HIDE", "Hide") : Tr.s("IDS_LAYER_SHOW", "Show")
            Accessible.name: toolTipText
            onClicked: {
                row.leaveWarp()
                if (row.controller)
                    row.controller.showLayer(row.index, !row.obj_show)
            }
        }
        UiButton {
            objectName: "lockButton"
            kind: "flat"
            enabled: !row.maskEditing && !row.parentlocked
            Layout.preferredWidth: Math.round(Theme.target * 0.8)
            Layout.minimumWidth: Math.round(Theme.target * 0.6)
            leftPadding: 0
            rightPadding: 0
            text: row.locked ? "\u25A3" : "\u25A1"
            toolTipText: row.locked ? Tr.s("IDS_LAYER_UNLOCK", "Unlock") : Tr.s("IDS_LAYER_LOCK", "Lock")
            Accessible.name: toolTipText
            onClicked: {
                row.leaveWarp()
                if (row.controller)
                    row.controller.lockLayer(row.index, !row.locked)
            }
        }
        UiButton {
            objectName: "foldButton"
            visible: row.isGroup
            kind: "flat"
            Layout.preferredWidth: Math.round(Theme.target / 2)
            Layout.minimumWidth: Math.round(Theme.target * 0.4)
            leftPadding: 0
            rightPadding: 0
            text: row.obj_expand ? "\u25be" : "\u25b8"
            toolTipText: row.obj_expand ? Tr.s("IDS_LAYER_FOLD", "Fold") : Tr.s("IDS_LAYER_UNFOLD", "Unfold")
            Accessible.name: toolTipText
            onClicked: if (row.controller) row.controller.setLayerExpand(row.index, !row.obj_expand)
        }
        Image {
            Layout.preferredWidth: Theme.w(32)
            Layout.minimumWidth: Theme.w(24)
            Layout.preferredHeight: Theme.h(32)
            // The layer's picture is drawn from the page, which lives on this thread.
            asynchronous: false
            fillMode: Image.PreserveAspectFit
            sourceSize.width: Theme.w(32)
            sourceSize.height: Theme.h(32)
            source: String(row.image_url)
            Accessible.ignored: true
        }
        Repeater {
            model: [
                { kind: 0, shown: !!row.obj_mask_pixel, url: String(row.obj_mask_pixel_url),
                  selected: !!row.obj_mask_pixel_selected, enabled: !!row.mask_pixel_enable },
                { kind: 1, shown: !!row.obj_mask_vector, url: String(row.obj_mask_vector_url),
                  selected: !!row.obj_mask_vector_selected, enabled: !!row.mask_vector_enable }
            ]
            delegate: Rectangle {
                id: maskThumb
                required property var modelData
                objectName: modelData.kind === 0 ? "pixelMaskThumb" : "vectorMaskThumb"
                visible: modelData.shown
                Layout.preferredWidth: Theme.w(32)
                Layout.preferredHeight: Theme.h(32)
                color: "transparent"
                border.width: modelData.selected ? Theme.px(2) : 0
                border.color: Theme.colors.primaryBd
                opacity: modelData.enabled ? 1 : 0.4
                Accessible.role: Accessible.Graphic
                Accessible.name: modelData.kind === 0 ? Tr.s("IDS_LABEL_PIXEL_MASK", "Pixel mask")
                                                      : Tr.s("IDS_LABEL_VECTOR_MASK", "Vector mask")

                function choose() {
                    if (!row.controller || row.warpPanning())
                        return
                    if (!row.obj_selected)
                        row.controller.selectLayer(row.index, false)
                    if (!modelData.selected)
                        row.controller.setMaskSelectState(row.index, modelData.kind === 0 ? 2 : 4)
                }

                Image {
                    anchors.fill: parent
                    anchors.margins: Theme.px(2)
                    asynchronous: false
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: Theme.w(32)
                    sourceSize.height: Theme.h(32)
                    source: maskThumb.modelData.shown ? maskThumb.modelData.url : ""
                }
                Timer {
                    id: maskClick
                    interval: 300
                    onTriggered: maskThumb.choose()
                }
                MouseArea {
                    id: maskArea
                    anchors.fill: parent
                    enabled: !row.maskEditing
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    preventStealing: true
                    property real pressY: 0
                    property bool dragging: false
                    onPressed: function(mouse) { pressY = mouse.y; dragging = false }
                    onPositionChanged: function(mouse) {
                        if (!pressed || !row.layerList || !(mouse.buttons & Qt.LeftButton))
                            return
                        if (!dragging && row.dragDistance(mouse.y, pressY)) {
                            dragging = true
                            maskClick.stop()
                        }
                        if (dragging)
                            row.layerList.showDrop(row.listY(maskArea, mouse.y))
                    }
                    onReleased: function(mouse) {
                        if (dragging && row.layerList)
                            row.layerList.dropMask(row.index, maskThumb.modelData.kind, row.listY(maskArea, mouse.y))
                    }
                    onClicked: function(mouse) {
                        if (dragging || !row.mainWindow)
                            return
                        const kind = maskThumb.modelData.kind
                        if (mouse.button === Qt.RightButton) {
                            if (row.controller)
                                row.controller.popupMaskMenu(row.index, kind)
                            return
                        }
                        if (mouse.modifiers & Qt.AltModifier) {
                            if (maskThumb.modelData.enabled)
                                row.mainWindow.enterMaskEditMode(row.index, kind)
                        } else if (mouse.modifiers & Qt.ShiftModifier) {
                            row.mainWindow.setEnableMask(row.index, kind, !maskThumb.modelData.enabled)
                        } else {
                            maskClick.restart()
                        }
                    }
                    onDoubleClicked: {
                        maskClick.stop()
                        maskThumb.choose()
                        if (row.mainWindow)
                            row.mainWindow.enterMaskEditMode(row.index, maskThumb.modelData.kind)
                    }
                }
            }
        }
        // A long name is cut at the row's end; the whole name shows in its tool tip.
        UiLabel {
            id: nameLabel
            objectName: "layerName"
            Layout.fillWidth: true
            Layout.minimumWidth: Theme.target
            visible: !row.editing
            text: String(row.name)
            elidesOnPurpose: true
            HoverHandler { id: nameHover }
            QQC.ToolTip.visible: nameHover.hovered && nameLabel.truncated
            QQC.ToolTip.text: nameLabel.text
            QQC.ToolTip.delay: 500
        }
        TextInput {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            visible: row.editing
            color: row.palette.windowText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            maximumLength: 255
            selectByMouse: true
            onVisibleChanged: if (visible) { text = String(row.name); selectAll(); forceActiveFocus() }
            onAccepted: row.commitName(text)
            Keys.onEscapePressed: row.editing = false
            onActiveFocusChanged: if (!activeFocus && row.editing) row.commitName(text)
        }
    }
}
