import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Templates 2.15 as T
import Velmora.Ui 1.0

// The recorded actions: groups, their actions and each action's recorded
// batch steps with their parameter rows, as an indented tree with arrows and
// ticks. Record and play work on the selected action or step; the dialog
// stays open beside the batch page while the batch jobs run.
UiDialog {
    id: dialog

    pageName: "KvActionReplay.qml"
    title: Tr.s("IDS_LABEL_ACTION", "Action")
    cardWidth: 338
    cardHeight: 415
    showConfirm: false
    showCancel: false
    autoClose: false
    enterAction: "none"

    readonly property var rows: typeof actionListModel !== "undefined" ? actionListModel : null
    property bool recording: false
    property bool playing: false
    // The selected ids in click order, and the level they share.
    property var selectedIds: []
    property int selectedLevel: -1

    function send(map) { return host ? host.actionProcess(map) : false }
    function rowAt(i) { return rows ? rows.get(i) : ({}) }
    function indexOf(id) {
        for (var i = 0; rows && i < rows.length(); ++i)
            if (rows.get(i, "obj_id") === id)
                return i
        return -1
    }
    // The group row above row i (i itself for a group).
    function groupRowOf(i) {
        while (i > 0 && rows.get(i, "obj_level") !== 0)
            --i
        return i
    }
    function rebuildSelection() {
        var ids = []
        var level = -1
        for (var i = 0; rows && i < rows.length(); ++i) {
            if (rows.get(i, "obj_selected") && rows.get(i, "obj_id") > 0) {
                ids.push(rows.get(i, "obj_id"))
                level = rows.get(i, "obj_level")
            }
        }
        selectedIds = ids
        selectedLevel = level
    }
    function clicked(index, ctrl) {
        if (recording)
            return
        var row = rowAt(index)
        if (row.obj_id <= 0)
            return
        var on = !row.obj_selected
        if (ctrl && row.obj_level === selectedLevel) {
            send({ cmd_type: "more_select", obj_id: row.obj_id, obj_select: on })
            var ids = selectedIds.slice()
            var at = ids.indexOf(row.obj_id)
            if (on && at < 0)
                ids.push(row.obj_id)
            else if (!on && at >= 0)
                ids.splice(at, 1)
            selectedIds = ids
        } else {
            send({ cmd_type: "select", obj_id: row.obj_id, obj_select: on })
            selectedIds = on ? [row.obj_id] : []
        }
        selectedLevel = selectedIds.length > 0 ? row.obj_level : -1
    }
    readonly property int currentRow: selectedIds.length > 0 ? indexOf(selectedIds[selectedIds.length - 1]) : -1
    readonly property bool actionChosen: selectedLevel === 1 || selectedLevel === 2

    function startRecording(actionRow) {
        var groupRow = groupRowOf(actionRow)
        send({ cmd_type: "start_record", group_name: rows.get(groupRow, "obj_name"),
               group_key: rows.get(groupRow, "obj_id"), action_name: rows.get(actionRow, "obj_name"),
               action_key: rows.get(actionRow, "obj_id") })
        recording = true
    }
    function stopRecording() {
        if (recording)
            send({ cmd_type: "stop_record" })
        recording = false
    }
    // Where a drag from row src may land on row target (lower: the lower
    // half); the id to send, or null when the drop is refused.
    function dropTarget(src, target, lower) {
        var level = rows.get(src, "obj_level")
        var t = target
        while (t > 0 && rows.get(t, "obj_id") === 0)
            --t
        var targetLevel = rows.get(t, "obj_level")
        if (t === src)
            return null
        if (level === 0 && targetLevel !== 0)
            return null
        if (level === 1 && (targetLevel > 1 || t === 0 && !lower))
            return null
        if (level === 2 && (targetLevel === 0 || !lower))
            return null
        if (lower)
            return rows.get(t, "obj_id")
        for (var above = t - 1; above >= 0; --above)
            if (rows.get(above, "obj_id") > 0)
                return above === src ? null : rows.get(above, "obj_id")
        return level === 0 ? 0 : null
    }

    onCancelRequested: {
        stopRecording()
        reject()
    }

    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onNotifyActionCreated(actionId) {
            var index = dialog.indexOf(actionId)
            if (index < 0)
                return
            dialog.selectedIds = [actionId]
            dialog.selectedLevel = 1
            dialog.startRecording(index)
        }
        function onNotifyActionDragDone(done) { if (done) dialog.rebuildSelection() }
        function onNotifyActionPresetLoaded() { dialog.rebuildSelection() }
        function onNotifyActionReplayFinished() { dialog.playing = false }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        // Wraps within the card instead of widening it: it asks for no
        // width of its own and takes the card's.
        Flow {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            spacing: Theme.gapS

            UiButton {
                objectName: "actionNewGroup"
                text: Tr.s("IDS_ACTION_NEW_GROUP", "New group")
                enabled: !dialog.recording && !dialog.playing
                onClicked: dialog.host.showDialog("KvActionReplayNewGroup.qml", "", true, 0, 0,
                                                  Theme.w(320), Theme.h(200))
            }
            UiButton {
                objectName: "actionNewAction"
                text: Tr.s("IDS_ACTION_NEW_ACTION", "New action")
                enabled: !dialog.recording && !dialog.playing
                onClicked: dialog.host.showDialog("KvActionReplayNewAction.qml", "", true, 0, 0,
                                                  Theme.w(320), Theme.h(240))
            }
            UiButton {
                objectName: "actionRecord"
                text: dialog.recording ? Tr.s("IDS_ACTION_STOP_RECORD", "Stop recording")
                                       : Tr.s("IDS_ACTION_RECORD", "Record")
                enabled: dialog.recording || (dialog.actionChosen && !dialog.playing)
                kind: dialog.recording ? "primary" : "default"
                onClicked: {
                    if (dialog.recording)
                        dialog.stopRecording()
                    else if (dialog.currentRow >= 0)
                        dialog.startRecording(dialog.currentRow)
                }
            }
            UiButton {
                objectName: "actionPlay"
                text: dialog.playing ? Tr.s("IDS_ACTION_STOP_PLAY", "Stop") : Tr.s("IDS_ACTION_PLAY", "Play")
                enabled: dialog.playing || (dialog.actionChosen && !dialog.recording)
                kind: dialog.playing ? "primary" : "default"
                onClicked: {
                    if (dialog.playing) {
                        dialog.send({ cmd_type: "stop_execute" })
                        return
                    }
                    var ids = []
                    for (var i = 0; i < dialog.selectedIds.length; ++i)
                        ids.push(String(dialog.selectedIds[i]))
                    dialog.playing = true
                    // A refusal has already said why and ended the playback.
                    if (!dialog.send({ cmd_type: "start_execute", action_list: ids }))
                        dialog.playing = false
                }
            }
            UiButton {
                objectName: "actionDelete"
                text: Tr.s("IDS_DELETE", "Delete")
                enabled: dialog.selectedIds.length > 0 && !dialog.recording && !dialog.playing
                onClicked: {
                    if (dialog.send({ cmd_type: "delete", obj_id: dialog.selectedIds[dialog.selectedIds.length - 1] }))
                        dialog.rebuildSelection()
                }
            }
            UiButton {
                objectName: "actionImport"
                text: Tr.s("IDS_LABEL_IMPORT", "Import")
                enabled: !dialog.recording && !dialog.playing
                onClicked: dialog.send({ cmd_type: "import" })
            }
            UiButton {
                objectName: "actionExport"
                text: Tr.s("IDS_EXPORT", "Export")
                enabled: !dialog.playing
                onClicked: dialog.send({ cmd_type: "export" })
            }
        }

        ListView {
            id: tree
            objectName: "actionTree"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Theme.h(160)
            clip: true
            model: dialog.rows
            activeFocusOnTab: true
            Accessible.name: Tr.s("IDS_LABEL_ACTION", "Action")
            Accessible.role: Accessible.Tree
            property int dragFrom: -1

            // Up and Down select the shown rows above and below, Left and
            // Right close and open the selected row, Space ticks it.
            function shownRow(from, step) {
                for (var i = from + step; dialog.rows && i >= 0 && i < dialog.rows.length(); i += step) {
                    if (dialog.rows.get(i, "obj_visible") && dialog.rows.get(i, "obj_id") > 0)
                        return i
                }
                return -1
            }
            Keys.onPressed: function(event) {
                var current = dialog.currentRow
                if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                    var next = shownRow(current < 0 ? -1 : current, event.key === Qt.Key_Up && current >= 0 ? -1 : 1)
                    if (next >= 0) {
                        if (!dialog.rows.get(next, "obj_selected"))
                            dialog.clicked(next, false)
                        tree.positionViewAtIndex(next, ListView.Contain)
                    }
                    event.accepted = true
                } else if (current >= 0 && (event.key === Qt.Key_Left || event.key === Qt.Key_Right)) {
                    dialog.send({ cmd_type: "do_expand", obj_id: dialog.rows.get(current, "obj_id"),
                                  obj_expand: event.key === Qt.Key_Right })
                    event.accepted = true
                } else if (current >= 0 && event.key === Qt.Key_Space) {
                    dialog.send({ cmd_type: "checkbox_changed", obj_id: dialog.rows.get(current, "obj_id"),
                                  checked: dialog.rows.get(current, "obj_checked") !== true })
                    event.accepted = true
                }
            }

            delegate: Item {
                id: line
                width: tree.width
                height: obj_visible ? Theme.target : 0
                visible: obj_visible
                clip: true
                readonly property bool parameter: obj_level === 2 && obj_id === 0

                Rectangle {
                    anchors.fill: parent
                    color: obj_selected ? Theme.colors.primaryBd : "transparent"
                    opacity: 0.35
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: dialog.clicked(index, mouse.modifiers & Qt.ControlModifier)
                    onDoubleClicked: if (!line.parameter) { nameEdit.text = obj_name; nameEdit.visible = true; nameEdit.forceActiveFocus() }
                    onPressAndHold: tree.dragFrom = line.parameter ? -1 : index
                    onReleased: {
                        if (tree.dragFrom < 0)
                            return
                        var from = tree.dragFrom
                        tree.dragFrom = -1
                        var point = mapToItem(tree.contentItem, mouse.x, mouse.y)
                        var target = tree.indexAt(point.x, point.y)
                        if (target < 0)
                            return
                        var item = tree.itemAtIndex(target)
                        var lower = item ? point.y - item.y >= item.height / 2 : true
                        var dest = dialog.dropTarget(from, target, lower)
                        if (dest !== null)
                            dialog.send({ cmd_type: "drag_item", src_id: dialog.rows.get(from, "obj_id"), dest_id: dest })
                    }
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: Theme.gapS + obj_level * Theme.w(16)
                    spacing: Theme.gapS

                    T.AbstractButton {
                        objectName: "actionExpand"
                        Layout.preferredWidth: Theme.w(18)
                        Layout.fillHeight: true
                        focusPolicy: Qt.NoFocus
                        visible: !line.parameter
                        opacity: obj_level < 2 || obj_expand ? 1 : 0.6
                        Accessible.name: obj_expand ? Tr.s("IDS_COLLAPSE", "Collapse") : Tr.s("IDS_EXPAND", "Expand")
                        contentItem: UiLabel { text: obj_expand ? "\u25be" : "\u25b8"; horizontalAlignment: Text.AlignHCenter }
                        onClicked: dialog.send({ cmd_type: "do_expand", obj_id: obj_id, obj_expand: !obj_expand })
                    }
                    UiCheckBox {
                        objectName: "actionTick"
                        visible: !line.parameter
                        focusPolicy: Qt.NoFocus
                        checked: obj_checked === true
                        Accessible.name: obj_name
                        onToggled: dialog.send({ cmd_type: "checkbox_changed", obj_id: obj_id, checked: checked })
                    }
                    UiLabel {
                        Layout.fillWidth: true
                        visible: !nameEdit.visible
                        text: obj_name
                        elide: Text.ElideRight
                        role: line.parameter ? "caption" : "body"
                    }
                    UiTextField {
                        id: nameEdit
                        Layout.fillWidth: true
                        visible: false
                        activeFocusOnTab: false
                        Accessible.name: Tr.s("IDS_RENAME", "Rename")
                        onAccepted: {
                            if (text.length > 0 && text !== obj_name)
                                dialog.send({ cmd_type: "rename", obj_id: obj_id, obj_name: text })
                            visible = false
                        }
                        onActiveFocusChanged: if (!activeFocus) visible = false
                    }
                }
            }
        }
    }
}
