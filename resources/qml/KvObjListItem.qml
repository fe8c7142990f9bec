import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Templates 2.15 as T
import Velmora.Ui 1.0

// One row of the layer panel: visibility, lock, fold arrow of a group, the
// thumbnail and the name, indented by its group level. A click waits briefly
// for a second one; Ctrl adds to the selection, Shift selects a range; a
// double click on the name renames the layer.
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

    function leaveWarp() {
        if (warp && warp.checkAndCloseWarp)
            warp.checkAndCloseWarp(false, true)
    }

    function commitName(text) {
        editing = false
        if (controller && text !== String(name))
            controller.setLayerName(index, text)
    }

    Timer {
        id: singleClick
        interval: 300
        onTriggered: if (row.controller) row.controller.selectLayer(row.index, false)
    }

    // Clicks beside the buttons land on the row's background.
    background: Rectangle {
        color: row.obj_selected ? row.palette.highlight : hover.containsMouse ? row.palette.midlight : "transparent"
        border.width: row.obj_selected ? Theme.px(1) : 0
        border.color: Theme.colors.primaryBd

        MouseArea {
            id: hover
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            enabled: !row.maskEditing
            onClicked: function(mouse) {
                if (!row.controller)
                    return
                if (mouse.button === Qt.RightButton) {
                    if (!row.obj_selected)
                        row.controller.selectLayer(row.index, false)
                    row.leaveWarp()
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
                if (row.controller && !row.obj_selected)
                    row.controller.selectLayer(row.index, false)
                if (!row.locked)
                    row.editing = true
            }
        }
    }

    contentItem: RowLayout {
        spacing: Theme.gapS

        UiButton {
            objectName: "showButton"
            kind: "flat"
            enabled: !row.maskEditing
            // Glyphs keep the row narrow enough for the picture and the name;
            // the words go to the tool tip and the accessible name.
            Layout.preferredWidth: Theme.target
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
            Layout.preferredWidth: Theme.target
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
            visible: row.isGroup
            kind: "flat"
            text: row.obj_expand ? "\u25be" : "\u25b8"
            toolTipText: row.obj_expand ? Tr.s("IDS_LAYER_FOLD", "Fold") : Tr.s("IDS_LAYER_UNFOLD", "Unfold")
            Accessible.name: toolTipText
            onClicked: if (row.controller) row.controller.setLayerExpand(row.index, !row.obj_expand)
        }
        Image {
            Layout.preferredWidth: Theme.w(32)
            Layout.preferredHeight: Theme.h(32)
            // The layer's picture is drawn from the page, which lives on this thread.
            asynchronous: false
            fillMode: Image.PreserveAspectFit
            sourceSize.width: Theme.w(32)
            sourceSize.height: Theme.h(32)
            source: String(row.image_url)
            Accessible.ignored: true
        }
        UiLabel {
            Layout.fillWidth: true
            visible: !row.editing
            text: String(row.name)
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
