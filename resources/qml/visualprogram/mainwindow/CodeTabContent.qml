import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "../blocks"
import "../blocks/BlockRecords.js" as Records

// The code tab: the toolbar, the palette on the left and the code area on the
// right. The code area shows the current owner's program; every edit goes to
// the controller as block records.
Item {
    id: area

    readonly property var ctl: typeof vpController !== "undefined" ? vpController : null
    readonly property var win: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property bool running: !!ctl && ctl.vpTotalRunning

    // The owner's blocks by id, their layout and what is drawn.
    property var byId: ({})
    property var geometry: ({})
    property var ids: []
    property string selectedId: ""
    property string highlightId: ""
    property real zoom: 1.0
    property var paletteRows: []
    // The drag in progress.
    property string dragId: ""
    property var dragSet: ({})
    property point dragOffset: Qt.point(0, 0)
    property string dragParent: ""
    property bool dragFromPalette: false
    // The slot a dragged reporter or condition would go into.
    property string slotHitId: ""
    property string slotHitName: ""

    // The message menu of the broadcast and receive blocks, read again
    // whenever the code area is loaded or the messages change.
    property var messageItems: []

    function colourOf(opcode) { return Records.colourOf(opcode) }

    // The message menu: "new message", the page's messages, "delete message"
    // when there is more than one.
    function messageMenu() {
        if (!ctl)
            return []
        var names = ctl.getMsg(true)
        var menu = [Tr.s("IDS_VP_NEW_MSG", "New message")].concat(names)
        if (names.length > 1)
            menu.push(Tr.s("IDS_VP_DELETE_MSG", "Delete message"))
        return menu
    }
    // The messages changed: the asking block takes the new one, a block whose
    // message is gone takes the first (the controller has stored both).
    function followMessages(msgName, srcBlockGuid) {
        var names = ctl ? ctl.getMsg(true) : []
        for (var id in byId) {
            var option = byId[id].fields ? byId[id].fields.BROADCAST_OPTION : undefined
            if (!option)
                continue
            if (id === srcBlockGuid && msgName !== "")
                option.value = msgName
            else if (names.length > 0 && names.indexOf(String(option.value)) < 0)
                option.value = names[0]
        }
        messageItems = messageMenu()
        byId = byId
    }
    function chooseMessage(id, index) {
        var record = byId[id]
        if (!ctl || !win || !record)
            return
        var menu = messageItems
        if (index === 0) {
            win.doShowDialog("visualprogram/blocks/variable/CreateMsgDlg.qml", "guid=" + id, true, 0, 0, 0, 0, true)
        } else if (index === menu.length - 1 && menu.length > 2 && ctl.getMsg(true).length > 1) {
            if (ctl.getMsg(false).length > 0)
                win.doShowDialog("visualprogram/blocks/event/DeleteMsgDlg.qml", "", true, 0, 0, 0, 0, true)
        } else {
            record.fields.BROADCAST_OPTION.value = menu[index]
            store([id], [])
        }
        messageItems = messageMenu()
    }
    function translate(key, fallback) { return Tr.s(key, fallback) }
    function metrics() { return Records.metrics(Theme.wr, Theme.hr, Theme.h(40), Theme.fontBody * 0.55) }

    function relayout() {
        var g = Records.layout(byId, metrics(), translate)
        Records.applyGeometry(byId, g)
        geometry = g
        // The drawn items stay while the same blocks are shown (a block being
        // dragged keeps its press).
        var next = Object.keys(byId).sort()
        if (next.join(",") !== ids.join(","))
            ids = next
    }
    function load(texts) {
        messageItems = messageMenu()
        byId = Records.parseRecords(texts)
        dragId = ""
        dragSet = ({})
        relayout()
    }
    // A palette row's drawing: the block laid out alone, at the palette's margin.
    function paletteGeometry(record) {
        var one = {}
        one[record.id] = record
        var g = Records.layout(one, metrics(), translate)[record.id]
        g.x = Theme.gapS
        g.y = 0
        return g
    }
    function isReporter(record) { return !!record && (record.blockType === 11 || record.blockType === 12) }
    // A typed slot value is stored as the user leaves the slot.
    function setInputValue(id, name, text) {
        var record = byId[id]
        if (!ctl || !record || !record.inputs || !record.inputs[name] || record.inputs[name].value === text)
            return
        record.inputs[name].value = text
        relayout()
        byId = byId
        store([id], [])
    }
    function placed(id) {
        var g = geometry[id]
        if (!g || !dragSet[id])
            return g || ({})
        return { x: g.x + dragOffset.x, y: g.y + dragOffset.y, w: g.w, h: g.h,
                 top: g.top, second: g.second, bottom: g.bottom }
    }
    function store(changedIds, removedIds) {
        if (ctl)
            ctl.updateBlockData(Records.recordsOf(byId, changedIds), removedIds, true)
    }
    function refreshPalette() {
        if (!ctl)
            return
        var rows = []
        var all = ctl.paletteRows()
        for (var i = 0; i < all.length; ++i) {
            var opcode = String(all[i].opcode)
            if (all[i].show && opcode.indexOf("-") < 0)
                rows.push({ "opcode": opcode })
        }
        paletteRows = rows
    }

    // ---- drags (called by the block items) ----
    function beginDrag(item, pressPoint) {
        if (!ctl || running)
            return false
        var id
        if (item.inPalette) {
            var at = item.mapToItem(canvas, 0, 0)
            var record = Records.newBlock(item.record.opcode, ctl.getCurrentObjectGUID(), at.x, at.y)
            byId[record.id] = record
            id = record.id
            dragFromPalette = true
            dragParent = ""
        } else {
            id = item.record.id
            dragFromPalette = false
            dragParent = item.record.parent || ""
            Records.detach(byId, id)
        }
        ctl.stopRunningSingleProgram()
        relayout()
        var set = {}
        var carried = Records.carried(byId, id)
        for (var i = 0; i < carried.length; ++i) set[carried[i]] = true
        dragSet = set
        dragId = id
        dragOffset = Qt.point(0, 0)
        ctl.startCheckBlockPos()
        return true
    }
    function dragBy(dx, dy) {
        if (dragId === "" || !ctl)
            return
        dragOffset = Qt.point(dx / zoom, dy / zoom)
        var top = geometry[dragId]
        var record = byId[dragId]
        if (isReporter(record)) {
            // Reporters and conditions go into slots; the left middle of the
            // dragged block chooses the slot.
            var hit = Records.slotAt(byId, geometry, dragSet, record.blockType, top.x + dragOffset.x,
                                     top.y + dragOffset.y + top.h / 2)
            slotHitId = hit ? hit.id : ""
            slotHitName = hit ? hit.name : ""
            return
        }
        var chain = Records.chainFrom(byId, dragId)
        var last = geometry[chain[chain.length - 1]]
        var empty = record.blockType >= 3 && record.blockType <= 5 && Records.mouthOf(record, "SUBSTACK") === ""
        ctl.checkBlockPos(canvas, Object.keys(dragSet), record.blockType, top.x + dragOffset.x, top.y + dragOffset.y,
                          top.w, last.y + last.h - top.y, empty, top.top, chain[chain.length - 1])
    }
    function endDrag() {
        if (dragId === "" || !ctl)
            return
        var id = dragId
        var top = geometry[id]
        var record = byId[id]
        record.x = Records.numberText(top.x + dragOffset.x)
        record.y = Records.numberText(top.y + dragOffset.y)
        var carried = Object.keys(dragSet)
        var drop = canvas.mapToItem(codeView, top.x + dragOffset.x, top.y + dragOffset.y)
        var inside = drop.x >= 0 && drop.y >= 0 && drop.x < codeView.width && drop.y < codeView.height
        var changed = carried.slice()
        if (dragParent !== "")
            changed.push(dragParent)
        if (inside) {
            var owner = ctl.getCurrentObjectGUID()
            for (var i = 0; i < carried.length; ++i) byId[carried[i]].roleid = owner
            if (isReporter(record)) {
                if (slotHitId !== "")
                    Records.plug(byId, id, slotHitId, slotHitName)
            } else if (ctl.getCollOriection() >= 0) {
                ctl.blockDrop(canvas)
            }
            ctl.resetBlockCheck()
            dragSet = ({})
            dragId = ""
            relayout()
            store(Object.keys(byId), [])
        } else {
            for (var j = 0; j < carried.length; ++j) delete byId[carried[j]]
            ctl.resetBlockCheck()
            dragSet = ({})
            dragId = ""
            relayout()
            if (!dragFromPalette)
                store(dragParent !== "" ? [dragParent] : [], carried)
        }
        slotHitId = ""
        slotHitName = ""
        ctl.stopCheckBlockPos()
        ctl.checkObjectLoaded("")
    }
    function select(id) {
        selectedId = id
        if (ctl)
            ctl.selectedBlock = id
    }
    function runAlone(id) {
        if (ctl)
            ctl.startSingleProgram(Records.rootOf(byId, id), false)
    }
    function deleteSelected() {
        if (!ctl || selectedId === "")
            return
        var result = Records.removeBlock(byId, selectedId)
        select("")
        relayout()
        store(Object.keys(byId), result.removed)
    }
    function clearSelection() {
        if (!ctl)
            return
        ctl.notifyHidePopup()
        ctl.stopRunningSingleProgram()
        select("")
    }

    Component.onCompleted: {
        if (!ctl)
            return
        ctl.setDropAreaHeight((Theme.fontBody * 1.2 * 2 - 12) * 3 / 4)
        ctl.codeEditArea = codeView
        ctl.controlGroupArea = palette
        ctl.codeMoveArea = canvas
        refreshPalette()
        ctl.objectSelectChanged()
    }

    Connections {
        target: area.ctl
        ignoreUnknownSignals: true
        function onSwitchRoleObject(supportVarList, blocks, showVariables) {
            area.load(blocks)
            area.refreshPalette()
            codeView.forceActiveFocus()
        }
        function onNotifyRefreshCodeArea(blockDatas, objGuid) { area.load(blockDatas) }
        function onNotifySwitchPage(pageIndex) { area.refreshPalette() }
        function onModelsChanged() { area.refreshPalette() }
        function onNotifyBlockDrop(guid, dragSource, oriection) {
            Records.attach(area.byId, area.dragId, guid, oriection)
        }
        function onNotifySelectedBlock() { area.deleteSelected() }
        // The controller changed blocks' choices: show its programs again.
        function onNotifyMsgListChanged(msgName, srcBlockGuid) { area.followMessages(msgName, srcBlockGuid) }
        function onNotifySetBlockHighLight(blockGuid) { area.highlightId = blockGuid }
    }
    Connections {
        target: area.win
        ignoreUnknownSignals: true
        function onSelectionCountChanged(count) { area.refreshPalette() }
        function onSimStopProgramRunning() {
            if (!area.ctl)
                return
            area.ctl.notifyHidePopup()
            area.ctl.stopRunningSingleProgram()
            area.ctl.stopProgram()
            area.select("")
            area.ctl.notifySetBlockHighLight("")
        }
    }

    // ---- toolbar ----
    Rectangle {
        id: toolbar
        objectName: "toolbar"
        width: parent.width
        height: Theme.h(48)
        color: Theme.colors.darkBg
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.gapS
            anchors.rightMargin: Theme.gapS
            spacing: Theme.gapS
            UiButton {
                id: runButton
                objectName: "runButton"
                kind: area.running ? "default" : "primary"
                text: area.running ? Tr.s("IDS_VS_STOP_SCRIPT", "Stop") : Tr.s("IDS_VS_START_SCRIPT", "Start")
                onClicked: {
                    if (!area.ctl)
                        return
                    if (area.ctl.vpTotalRunning) {
                        area.ctl.stopProgram()
                    } else {
                        area.ctl.startProgram()
                        area.select("")
                    }
                    if (Qt.platform.os === "linux") {
                        runButton.enabled = false
                        runPause.restart()
                    }
                }
                Timer { id: runPause; interval: 1000; onTriggered: runButton.enabled = true }
            }
            UiButton {
                objectName: "viewButton"
                text: Tr.s("IDS_VS_VIEW_SCRIPT", "View")
                onClicked: if (area.ctl) area.ctl.viewProgram()
            }
            Item { Layout.fillWidth: true }
            UiButton {
                objectName: "copyButton"
                text: Tr.s("IDS_VP_COPY", "Copy")
                toolTipText: Tr.s("IDS_VP_COPY_TIPS", "Copy the selected blocks")
                enabled: !!area.ctl && area.ctl.selectedBlock !== ""
                onClicked: area.ctl.copyBlocks()
            }
            UiButton {
                objectName: "pasteButton"
                text: Tr.s("IDS_VP_PASTE", "Paste")
                toolTipText: Tr.s("IDS_VP_PASTE_TIPS", "Paste blocks")
                onClicked: if (area.ctl) area.ctl.pasteBlocks()
            }
            UiButton {
                objectName: "deleteButton"
                text: Tr.s("IDS_VP_DELETE", "Delete")
                enabled: !!area.ctl && area.ctl.selectedBlock !== ""
                onClicked: area.ctl.notifySelectedBlock()
            }
            UiButton {
                objectName: "fullScreenButton"
                text: Tr.s("IDS_VP_FULLSCREEN", "Full screen")
                onClicked: if (area.win) area.win.enterVPFullScreenMode()
            }
        }
    }

    // ---- palette ----
    ListView {
        id: palette
        objectName: "palette"
        y: toolbar.height
        width: Math.min(Theme.w(350), area.width * 0.4)
        height: area.height - toolbar.height
        clip: true
        spacing: Theme.gapS
        model: area.paletteRows
        header: Column {
            width: palette.width
            spacing: Theme.px(4)
            UiButton {
                objectName: "newVariable"
                text: Tr.s("IDS_VP_CREATE_VARIABLE", "New variable")
                onClicked: area.openScopeDialog("visualprogram/blocks/variable/CreateVariableDlg.qml")
            }
            UiButton {
                objectName: "newList"
                text: Tr.s("IDS_VP_CREATE_LISTS", "New list")
                onClicked: area.openScopeDialog("visualprogram/blocks/variable/CreateListDlg.qml")
            }
        }
        delegate: VPBlockItem {
            required property var modelData
            objectName: "palette_" + modelData.opcode
            host: area
            inPalette: true
            record: Records.newBlock(modelData.opcode, "", 0, 0)
            geometry: area.paletteGeometry(record)
        }
    }

    function openScopeDialog(name) {
        if (!win || !ctl)
            return
        win.doSimStopProgramRunning()
        win.doShowDialog(name, "isModify=0&isPage=" + (ctl.currentObjectIsCanvas() ? "1" : "0"), true, 0, 0, 0, 0, true)
    }

    // ---- code area ----
    Flickable {
        id: codeView
        objectName: "codeArea"
        x: palette.width
        y: toolbar.height
        width: area.width - palette.width
        height: area.height - toolbar.height
        clip: true
        contentWidth: Math.max(width, canvas.width * area.zoom)
        contentHeight: Math.max(height, canvas.height * area.zoom)
        activeFocusOnTab: true
        Accessible.name: Tr.s("IDS_VP_CODE", "Code")
        Keys.onPressed: function(event) {
            if (event.key === Qt.Key_V && (event.modifiers & Qt.ControlModifier) && area.ctl) {
                area.ctl.pasteBlocks()
                event.accepted = true
            }
        }

        MouseArea {
            objectName: "emptyArea"
            width: codeView.contentWidth
            height: codeView.contentHeight
            onPressed: {
                codeView.forceActiveFocus()
                area.clearSelection()
            }
            onReleased: if (area.ctl) area.ctl.notifySetBlockHighLight("")
            onWheel: function(wheel) {
                if (wheel.modifiers & Qt.ControlModifier) {
                    area.zoom = Records.stepScale(area.zoom, wheel.angleDelta.y > 0)
                    wheel.accepted = true
                } else {
                    wheel.accepted = false
                }
            }
        }

        Item {
            id: canvas
            objectName: "canvas"
            width: Theme.w(3000)
            height: Theme.h(3000)
            transform: Scale { xScale: area.zoom; yScale: area.zoom }

            Repeater {
                model: area.ids
                delegate: VPBlockItem {
                    required property string modelData
                    objectName: "block_" + modelData
                    host: area
                    record: area.byId[modelData] || ({})
                    geometry: area.placed(modelData)
                    selected: area.selectedId === modelData
                    highlighted: area.highlightId === modelData
                    z: (area.dragSet[modelData] ? 100 : 0) + (geometry.depth || 0)
                }
            }
        }
    }

    // ---- running cover: takes every click while the whole program runs ----
    Rectangle {
        objectName: "runningCover"
        x: 0
        y: Theme.h(47)
        width: area.width
        height: area.height - y
        visible: area.running
        color: Theme.colors.blackBg
        opacity: 0.5
        MouseArea {
            objectName: "coverClicks"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: function(wheel) { wheel.accepted = true }
        }
        UiLabel {
            anchors.centerIn: parent
            role: "title"
            text: Tr.s("IDS_VP_IS_RUNNING", "Running")
        }
    }
}
