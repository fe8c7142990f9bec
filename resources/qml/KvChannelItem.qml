import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// One row of the channel panel: the eye, the thumbnail and the name. A click
// selects the channel (Shift adds it or takes it out), the eye shows or hides
// it, a double-click on an alpha or spot-colour thumbnail opens its options,
// a double-click on such a name edits it (Enter commits; an emptied name keeps
// the old one). Nothing but the eye works while the panel is held by a modal
// canvas tool.
Rectangle {
    id: row

    required property int index
    required property var channel_name
    required property var channel_type
    required property var channel_show
    required property var channel_selected
    required property var image_url
    property var ctl: null
    property var mainWindow: null
    property string colourThumb: ""
    property bool modeState: ctl ? ctl.getModeState() : false
    property bool editing: false
    readonly property bool editable: channel_type === 2 || channel_type === 3
    readonly property string name: channel_name === undefined ? "" : String(channel_name)

    signal dragStarted(int index, real y)
    signal dragMoved(real y)
    signal dragEnded()

    objectName: "channelRow_" + index
    height: Theme.h(44)
    color: channel_selected === true ? Theme.colors.layerselectedBg : Theme.colors.layermainBg
    Accessible.role: Accessible.ListItem
    Accessible.name: name

    function commitName(text) {
        editing = false
        if (!ctl || !editable)
            return
        ctl.modifyName(index, text.length > 0 ? text : name)
    }
    function choose(shift) {
        if (!ctl || modeState)
            return
        if (editing) {
            nameInput.focus = false
            return
        }
        if (shift)
            ctl.moreSelect(index)
        else
            ctl.clickSelect(index)
    }

    Connections {
        target: row.ctl
        ignoreUnknownSignals: true
        function onModeStateChanged(state) {
            row.modeState = state
            if (state)
                row.editing = false
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        property point pressedAt
        property bool dragging: false
        onPressed: function(mouse) { pressedAt = Qt.point(mouse.x, mouse.y); dragging = false }
        onPositionChanged: function(mouse) {
            if (!row.editable || row.modeState || row.editing)
                return
            if (!dragging && Math.abs(mouse.x - pressedAt.x) + Math.abs(mouse.y - pressedAt.y) > 2) {
                dragging = true
                row.dragStarted(row.index, row.mapToItem(null, 0, mouse.y).y)
            }
            if (dragging)
                row.dragMoved(row.mapToItem(null, 0, mouse.y).y)
        }
        onReleased: {
            if (dragging) {
                dragging = false
                row.dragEnded()
            }
        }
        onClicked: function(mouse) {
            if (!dragging)
                row.choose(mouse.modifiers & Qt.ShiftModifier)
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.gapS
        anchors.rightMargin: Theme.gapS
        spacing: Theme.gapS

        UiButton {
            objectName: "eyeButton"
            Layout.preferredWidth: Theme.target
            leftPadding: 0
            rightPadding: 0
            kind: "flat"
            text: row.channel_show === true ? "\u25C9" : "\u25CB"
            toolTipText: Tr.s("IDS_LABEL_SHOW_HIDE", "show or hide")
            Accessible.name: row.name + " " + (row.channel_show === true ? "shown" : "hidden")
            enabled: !row.mainWindow || row.mainWindow.layerMaskType === undefined || row.mainWindow.layerMaskType === -1
            onClicked: if (row.ctl) row.ctl.clickVisible(row.index)
        }
        Rectangle {
            Layout.preferredWidth: Theme.w(36)
            Layout.preferredHeight: Theme.h(36)
            color: "#ffffff"
            Image {
                objectName: "channelThumb"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                cache: false
                source: row.editable ? (row.image_url ? String(row.image_url) : "") : row.colourThumb
            }
            MouseArea {
                anchors.fill: parent
                onClicked: function(mouse) { row.choose(mouse.modifiers & Qt.ShiftModifier) }
                onDoubleClicked: {
                    if (!row.ctl || row.modeState || !row.editable)
                        return
                    row.ctl.clickSelect(row.index)
                    row.ctl.doubleClickThumb(row.index)
                }
            }
        }
        UiLabel {
            Layout.fillWidth: true
            visible: !row.editing
            text: row.name
            color: "#ffffff"
            elide: Text.ElideRight
            MouseArea {
                anchors.fill: parent
                onClicked: function(mouse) { row.choose(mouse.modifiers & Qt.ShiftModifier) }
                onDoubleClicked: if (row.editable && !row.modeState) row.editing = true
            }
        }
        TextInput {
            id: nameInput
            objectName: "channelNameInput"
            Layout.fillWidth: true
            visible: row.editing
            enabled: !row.modeState
            color: "#ffffff"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            maximumLength: 64
            selectByMouse: true
            onVisibleChanged: if (visible) { text = row.name; selectAll(); forceActiveFocus() }
            onAccepted: row.commitName(text)
            Keys.onEscapePressed: row.editing = false
            onActiveFocusChanged: if (!activeFocus && row.editing) row.editing = false
        }
    }
}
