import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Templates 2.15 as T
import Velmora.Ui 1.0
import "../blocks"
import "../blocks/BlockRecords.js" as Records
import "../blocks/procedures"
import "../blocks/procedures/CustomBlocks.js" as Custom
import "../blocks/FieldMenus.js" as FieldMenus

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
    // The block whose menu is open, and a copy that follows the pointer
    // until a click drops it.
    property string menuBlockId: ""
    property point menuAt: Qt.point(0, 0)
    property bool floating: false
    property point floatStart: Qt.point(0, 0)
    // The blocks that carry a note.
    readonly property var noteIds: {
        var out = []
        for (var i = 0; i < ids.length; ++i) {
            if (byId[ids[i]] && byId[ids[i]].hasNote) out.push(ids[i])
        }
        return out
    }
    // Where the dragged stack attaches if it is let go now (the controller's
    // drop check): the target block and the attach code, -1 for none.
    property string hitId: ""
    property int hitCode: -1
    // The slot a dragged reporter or condition would go into.
    property string slotHitId: ""
    property string slotHitName: ""

    // The message menu of the broadcast and receive blocks, read again
    // whenever the code area is loaded or the messages change.
    property var messageItems: []
    // The message the palette's broadcast and receive blocks choose: the
    // first of the page's, or the one just made.
    property string paletteMessage: ""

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
    // Reads the messages again; the palette's blocks take `msgName` when given
    // and keep their choice while it exists, else they take the first.
    function readMessages(msgName) {
        var names = ctl ? ctl.getMsg(true) : []
        if (msgName)
            paletteMessage = msgName
        else if (names.indexOf(paletteMessage) < 0)
            paletteMessage = names.length > 0 ? names[0] : ""
        messageItems = messageMenu()
        return names
    }
    // The messages changed: the asking block takes the new one, a block whose
    // message is gone takes the first (the controller has stored both).
    function followMessages(msgName, srcBlockGuid) {
        var names = readMessages(msgName)
        for (var id in byId) {
            var option = byId[id].fields ? byId[id].fields.BROADCAST_OPTION : undefined
            if (!option)
                continue
            if (id === srcBlockGuid && msgName !== "")
                option.value = msgName
            else if (names.length > 0 && names.indexOf(String(option.value)) < 0)
                option.value = names[0]
        }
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
        readMessages("")
        menuSource()
        byId = Custom.toScreen(Records.parseRecords(texts))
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
        // A dragged block keeps its label and slots.
        return { x: g.x + dragOffset.x, y: g.y + dragOffset.y, w: g.w, h: g.h,
                 top: g.top, second: g.second, bottom: g.bottom, row: g.row, labelY: g.labelY,
                 depth: g.depth, parts: g.parts }
    }
    function store(changedIds, removedIds) {
        if (ctl)
            ctl.updateBlockData(Custom.toStored(Records.recordsOf(byId, changedIds), byId), removedIds, true)
    }
    // The selected object's centre the canvas last reported (null before any).
    property var objectCentre: null
    // The names the variable and list fields offer.
    property var variableNames: []
    property var listNames: []
    function choicesFor(slot) { return slot === "LIST" ? listNames : variableNames }
    // A palette row's template record: a named reporter takes its name, a
    // block with a variable or list field the first name.
    function paletteRecord(row) {
        var record = row.attribute ? Records.attributeBlock(row.attribute, "")
                   : row.definition ? Custom.callOf(row.definition)
                   : Records.newBlock(row.opcode, "", 0, 0)
        var fields = record.fields || {}
        // The position blocks start where the selected object stands (only
        // their rows follow each new report).
        if (record.inputs && (record.inputs.X || record.inputs.Y)) {
            var centre = objectCentre
            if (centre && record.inputs.X)
                record.inputs.X.value = String(centre.x)
            if (centre && record.inputs.Y)
                record.inputs.Y.value = String(centre.y)
        }
        if (fields.VARIABLE)
            fields.VARIABLE.value = row.choice !== undefined ? row.choice : (variableNames[0] || "")
        if (fields.LIST)
            fields.LIST.value = row.choice !== undefined ? row.choice : (listNames[0] || "")
        if (fields.BROADCAST_OPTION)
            fields.BROADCAST_OPTION.value = paletteMessage
        return record
    }
    // A field's new choice is stored at once.
    function setFieldValue(id, slot, value) {
        var record = byId[id]
        if (!ctl || !record || !record.fields || !record.fields[slot] || record.fields[slot].value === value)
            return
        record.fields[slot].value = value
        relayout()
        byId = byId
        store([id], [])
    }
    // ---- menu fields ----
    // What the object, costume, sound and video menus offer for the owner.
    function menuSource() {
        var source = { objects: [], costumes: [], sounds: {}, videos: {}, translate: translate }
        if (!ctl)
            return source
        var names = ctl.getRoleObjectList(false, false)
        var guids = ctl.getRoleObjectList(false, true)
        for (var i = 0; i < names.length && i < guids.length; ++i)
            source.objects.push({ guid: guids[i], name: names[i] })
        source.costumes = ctl.getRoleModules()
        source.sounds = ctl.getSounds()
        source.videos = ctl.getVideos()
        FieldMenus.learnNames(source)
        return source
    }
    // A click on a menu field opens its list beside it (scene point below the field).
    function openFieldChooser(id, slot, scenePoint) {
        var record = byId[id]
        // An object input keeps its choice in "inputs", a menu field in "fields".
        var input = FieldMenus.choosesInput(slot)
        var holder = input ? record && record.inputs : record && record.fields
        if (!ctl || !record || running || !holder || !holder[slot])
            return false
        var choices = FieldMenus.menu(slot, menuSource())
        // Nothing to choose (no costumes, sounds or other objects): no empty list.
        if (!choices || choices.length === 0)
            return false
        var at = area.mapFromItem(null, scenePoint.x, scenePoint.y)
        ctl.notifyBlockClone(Qt.resolvedUrl("../blocks/FieldChooser.qml"), area,
                             { "host": area, "blockId": id, "slot": slot, "choices": choices,
                               "current": String(holder[slot].value), "input": input, "x": at.x, "y": at.y })
        return true
    }
    // Makes an item of the QML file `source` under `parent` with `properties`.
    function cloneItem(source, parent, properties) {
        var component = Qt.createComponent(source)
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(parent, properties)
    }
    function refreshPalette() {
        if (!ctl)
            return
        menuSource()
        var rows = []
        var all = ctl.paletteRows()
        // The selected object's attribute blocks go under the attr label.
        var attributes = ctl.supportAttributeList ? ctl.getAttributeList() : []
        variableNames = ctl.getVariables(true)
        listNames = ctl.getVariables(false)
        var scopes = [ctl.getVariablesEx(true), ctl.getVariablesEx(false)]
        for (var i = 0; i < all.length; ++i) {
            var opcode = String(all[i].opcode)
            // Under each shown label of variables or lists, one reporter a name.
            if (/^(global|role)_(var|lists)_label$/.test(opcode)) {
                if (!all[i].show)
                    continue
                var isVar = opcode.indexOf("_var_") >= 0
                var global = opcode.indexOf("global_") === 0
                var names = scopes[isVar ? 0 : 1]
                for (var name in names) {
                    if (names[name] === global)
                        rows.push({ "opcode": isVar ? "data_value" : "list_value", "block_type": "data", "choice": name })
                }
                continue
            }
            if (opcode === "attr-label") {
                for (var a = 0; a < attributes.length; ++a) {
                    if (Records.attributeValueInput[String(attributes[a].opcode)] !== undefined)
                        rows.push({ "opcode": String(attributes[a].opcode), "block_type": "attr", "attribute": attributes[a] })
                }
            }
            if (all[i].show && opcode.indexOf("-") < 0)
                rows.push({ "opcode": opcode, "block_type": String(all[i].block_type) })
        }
        paletteRows = rows.concat(customCallRows())
        Qt.callLater(checkTheCategoryAtThePalettesTop)
    }
    // The rows change under a palette that keeps its scroll place (another
    // object, a reopened document) while the category buttons may have been
    // set back: the checked one is again the category of the blocks shown at
    // the palette's top. The palette itself never jumps.
    function checkedCategory() {
        if (!categoryModel)
            return ""
        for (var i = 0; i < categoryModel.length(); ++i) {
            if (categoryModel.get(i, "checked"))
                return String(categoryModel.get(i, "block_type"))
        }
        return ""
    }
    function checkTheCategoryAtThePalettesTop() {
        if (!ctl || paletteRows.length === 0)
            return
        var top = palette.indexAt(Theme.gapS, palette.contentY + Theme.gapS)
        if (top < 0 && palette.headerItem && palette.contentY <= palette.originY + palette.headerItem.height)
            top = 0
        if (top < 0 || top >= paletteRows.length)
            return
        var type = String(paletteRows[top].block_type)
        if (type === checkedCategory() && type === shownCategory)
            return
        shownCategory = type
        ctl.setCurrBlockType(type)
    }

    // ---- drags (called by the block items) ----
    function beginDrag(item, pressPoint) {
        if (!ctl || running || !executeFinished)
            return false
        var id
        if (item.inPalette) {
            var at = item.mapToItem(canvas, 0, 0)
            var record = Records.copyRecord(item.record)
            record.id = Records.newGuid()
            record.roleid = ctl.getCurrentObjectGUID()
            record.x = Records.numberText(at.x)
            record.y = Records.numberText(at.y)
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
        relayout()
        var set = {}
        var carried = Records.carried(byId, id)
        for (var i = 0; i < carried.length; ++i) set[carried[i]] = true
        dragSet = set
        dragId = id
        dragOffset = Qt.point(0, 0)
        ctl.startCheckBlockPos()
        // The check reads the blocks as they are drawn now: the stack the
        // block left has closed up behind it.
        if (!dragFromPalette)
            ctl.updateBlockData(Custom.toStored(Records.recordsOf(byId, Object.keys(byId)), byId), [], false)
        return true
    }
    function dragBy(dx, dy) {
        if (dragId === "" || !ctl)
            return
        dragOffset = Qt.point(dx / zoom, dy / zoom)
        checkDrop()
    }
    // Asks the controller where the dragged stack attaches at its place now.
    function checkDrop() {
        var top = geometry[dragId]
        var record = byId[dragId]
        if (isReporter(record)) {
            // Reporters and conditions go into slots; the left middle of the
            // dragged block chooses the slot.
            var hit = Records.slotAt(byId, geometry, dragSet, record.blockType, top.x + dragOffset.x,
                                     top.y + dragOffset.y + top.h / 2)
            if (hit && !Custom.fits(byId, record, hit.id))
                hit = null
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
        // Checked again where it is let go: a check that dropped its match on
        // the last move looks for a new one only on the next.
        if (!isReporter(record)) {
            checkDrop()
            checkDrop()
        }
        record.x = Records.numberText(top.x + dragOffset.x)
        record.y = Records.numberText(top.y + dragOffset.y)
        var carried = Object.keys(dragSet)
        // The block stays when its middle is over the code area (a corner
        // still over the palette does not throw it away); a part left outside
        // the visible area is brought in.
        var middle = canvas.mapToItem(codeView, top.x + dragOffset.x + top.w / 2, top.y + dragOffset.y + top.h / 2)
        var inside = middle.x >= 0 && middle.y >= 0 && middle.x < codeView.width && middle.y < codeView.height
        if (inside) {
            var corner = codeView.mapToItem(canvas, 0, 0)
            record.x = Records.numberText(Math.max(top.x + dragOffset.x, corner.x))
            record.y = Records.numberText(Math.max(top.y + dragOffset.y, corner.y))
        }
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
            } else {
                // Not linked in: it is not left drawn inside a wrapping block's mouth.
                record.x = Records.numberText(Records.clearOfMouths(byId, geometry, dragSet, Number(record.x),
                                                                    Number(record.y), top.w, top.h, metrics()))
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
        // A script running alone stops once the block is let go: stopped while
        // the pointer still holds it, the window's reaction to the stop ended the drag.
        ctl.stopRunningSingleProgram()
        ctl.stopCheckBlockPos()
        ctl.checkObjectLoaded("")
    }
    // ---- custom blocks ----
    // The calls of the owner's definitions, offered at the end of the palette.
    property var customCalls: []
    function addCustomBlock(items, norefresh) {
        if (!ctl)
            return
        var owner = ctl.getCurrentObjectGUID()
        var definition = Custom.definitionOf(items, norefresh, owner, 20 * Theme.wr, 20 * Theme.hr)
        byId[definition.id] = Custom.recordToScreen(definition)
        relayout()
        store([definition.id], [])
        // The definition stands at the top left: scroll there, so that it is seen.
        codeView.contentX = 0
        codeView.contentY = 0
        refreshPalette()
        // The new call is the palette's last row: show it.
        palette.positionViewAtEnd()
    }
    // The palette rows of the owner's custom blocks: one call per definition.
    function customCallRows() {
        var rows = []
        for (var id in byId) {
            var record = byId[id]
            if (record.opcode === "procedures_definition")
                rows.push({ "opcode": "procedures_call", "block_type": "procedures", "definition": record })
        }
        return rows
    }

    // ---- the block menu ----
    // Opened by a right click on a block of the code area while nothing
    // runs and no copy floats; not for a block that cannot run here.
    function openBlockMenu(id, scenePoint) {
        var record = byId[id]
        if (!ctl || !record || running || floating || record.unavailable)
            return false
        menuBlockId = id
        var at = area.mapFromItem(null, scenePoint.x, scenePoint.y)
        menuAt = Qt.point(at.x, at.y)
        blockMenu.x = Math.min(at.x, area.width - blockMenu.width)
        blockMenu.y = Math.min(at.y, area.height - blockMenu.height)
        blockMenu.open()
        return true
    }
    function menuCopy() {
        var id = menuBlockId
        blockMenu.close()
        if (!ctl || !byId[id])
            return
        var record = byId[id]
        if (record.buckBlock) {
            ctl.copyMoveBlocks(id)
        } else {
            var at = area.mapToItem(canvas, menuAt.x, menuAt.y)
            ctl.copyMoveBlocks(id, at.x, at.y)
        }
    }
    function menuHighlight() {
        var id = menuBlockId
        blockMenu.close()
        highlightId = id
        if (ctl)
            ctl.notifySetBlockHighLight(id)
    }
    function menuAddNote() {
        var record = byId[menuBlockId]
        blockMenu.close()
        if (!record || record.hasNote)
            return
        record.hasNote = true
        record.note = ""
        record.note_minize = false
        record.note_x = 150
        record.note_y = -15 * Theme.hr
        record.note_w = 180 * Theme.wr
        record.note_h = 170 * Theme.hr
        byId = byId
        store([record.id], [])
        focusNote = record.id
    }
    property string focusNote: ""
    function menuSwitch() {
        var record = byId[menuBlockId]
        blockMenu.close()
        if (!record)
            return
        record.disabled = !record.disabled
        byId = byId
        store([record.id], [])
    }
    function menuDelete() {
        var id = menuBlockId
        blockMenu.close()
        select(id)
        deleteSelected()
    }
    // A note's text, fold and size are stored as the user leaves them.
    function setNote(id, changes) {
        var record = byId[id]
        if (!record || !record.hasNote)
            return
        var changed = false
        for (var key in changes) {
            if (record[key] !== changes[key]) {
                record[key] = changes[key]
                changed = true
            }
        }
        if (changed) {
            byId = byId
            store([id], [])
        }
    }
    function removeNote(id) {
        var record = byId[id]
        if (!record || !record.hasNote)
            return
        record.hasNote = false
        var keys = ["note", "note_minize", "note_x", "note_y", "note_w", "note_h"]
        for (var i = 0; i < keys.length; ++i) delete record[keys[i]]
        byId = byId
        store([id], [])
    }

    // ---- a copy that follows the pointer ----
    function startFloating(records) {
        if (!ctl || records.length === 0)
            return
        var owner = ctl.getCurrentObjectGUID()
        var root = records[0]
        for (var i = 0; i < records.length; ++i) {
            var record = records[i]
            record.roleid = owner
            byId[record.id] = record
        }
        Custom.toScreen(byId)
        // A stack copy starts just beside its original.
        if (root.buckBlock) {
            root.x = Records.numberText(Number(root.x) + 20 * Theme.wr)
            root.y = Records.numberText(Number(root.y) + 20 * Theme.hr)
        }
        relayout()
        var set = {}
        var carried = Records.carried(byId, root.id)
        for (var j = 0; j < carried.length; ++j) set[carried[j]] = true
        dragSet = set
        dragId = root.id
        dragParent = ""
        dragFromPalette = true
        dragOffset = Qt.point(0, 0)
        floatStart = Qt.point(-1, -1)
        floating = true
        ctl.startCheckBlockPos()
    }
    function floatingState() {
        var records = []
        var carried = Object.keys(dragSet)
        for (var i = 0; i < carried.length; ++i) {
            if (byId[carried[i]]) records.push(byId[carried[i]])
        }
        return { owner: byId[dragId] ? byId[dragId].roleid : "", root: dragId, records: records,
                 offset: dragOffset, start: floatStart }
    }
    function resumeFloating(state) {
        var set = {}
        for (var i = 0; i < state.records.length; ++i) {
            byId[state.records[i].id] = state.records[i]
            set[state.records[i].id] = true
        }
        relayout()
        dragSet = set
        dragId = state.root
        dragParent = ""
        dragFromPalette = true
        dragOffset = state.offset
        floatStart = state.start
        floating = true
    }
    function floatTo(x, y) {
        if (!floating)
            return
        if (floatStart.x < 0)
            floatStart = Qt.point(x, y)
        dragBy(x - floatStart.x, y - floatStart.y)
    }
    function dropFloating() {
        if (!floating)
            return
        floating = false
        endDrag()
    }
    function cancelFloating() {
        if (!floating)
            return
        floating = false
        var carried = Object.keys(dragSet)
        for (var i = 0; i < carried.length; ++i) delete byId[carried[i]]
        dragSet = ({})
        dragId = ""
        slotHitId = ""
        slotHitName = ""
        if (ctl) {
            ctl.resetBlockCheck()
            ctl.stopCheckBlockPos()
        }
        relayout()
    }

    function select(id) {
        selectedId = id
        if (ctl)
            ctl.selectedBlock = id
    }
    // A double click runs the block's stack alone; made while a program
    // runs, it leaves the blocks without presses until the next owner switch.
    property bool executeFinished: true
    function runAlone(id) {
        if (!ctl)
            return
        if (ctl.vpRunning) {
            executeFinished = false
            return
        }
        var root = Records.rootOf(byId, id)
        var value = ctl.startSingleProgram(root, false)
        highlightId = root
        // A reporter or condition clicked by itself answers its value beside it.
        reportedId = value !== undefined && value !== null && isReporter(byId[root]) ? root : ""
        reportedText = reportedId !== "" ? String(value) : ""
    }
    // The reporter whose answer is shown, and the answer.
    property string reportedId: ""
    property string reportedText: ""
    function deleteSelected() {
        if (!ctl || selectedId === "")
            return
        var result = Records.removeBlock(byId, selectedId)
        select("")
        relayout()
        store(Object.keys(byId), result.removed)
    }
    function clearSelection() {
        reportedId = ""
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
        // Made after the canvas reported the selection: its position blocks
        // start there all the same.
        var centre = ctl.selectedCentre()
        if (centre)
            objectCentre = Qt.point(centre.x, centre.y)
        refreshPalette()
        ctl.objectSelectChanged()
    }

    Connections {
        target: area.ctl
        ignoreUnknownSignals: true
        function onSwitchRoleObject(supportVarList, blocks, showVariables) {
            // A floating copy outlives a refresh of its own owner's program.
            var kept = area.floating ? area.floatingState() : null
            area.executeFinished = true
            area.floating = false
            blockMenu.close()
            area.highlightId = ""
            area.load(blocks)
            if (kept && kept.owner === area.ctl.getCurrentObjectGUID())
                area.resumeFloating(kept)
            area.refreshPalette()
            codeView.forceActiveFocus()
        }
        function onNotifyRefreshCodeArea(blockDatas, objGuid) { area.load(blockDatas) }
        function onNotifySwitchPage(pageIndex) { area.refreshPalette() }
        function onModelsChanged() { area.refreshPalette() }
        function onSupportAttributeListChanged() { area.refreshPalette() }
        // A new mode offers other blocks: the code area starts empty.
        function onHardwareModeChanged() {
            area.load([])
            area.refreshPalette()
        }
        // A new custom block: its definition in the code area, its call in the palette.
        function onNotifyNewCustomBlock(items, norefresh) { area.addCustomBlock(items, norefresh) }
        function onNotifyBlockHit(guid, dragSource, oriection) {
            area.hitId = oriection >= 0 ? guid : ""
            area.hitCode = oriection >= 0 ? oriection : -1
        }
        function onNotifyBlockDrop(guid, dragSource, oriection) {
            Records.attach(area.byId, area.dragId, guid, oriection)
        }
        function onNotifySelectedBlock() { area.deleteSelected() }
        // The controller changed blocks' choices: show its programs again.
        function onNotifyMsgListChanged(msgName, srcBlockGuid) { area.followMessages(msgName, srcBlockGuid) }
        function onNotifySetBlockHighLight(blockGuid) { area.highlightId = blockGuid }
        function onNotifyCopyMoveBlocks(blockDatas) { area.startFloating(blockDatas) }
        function onObjSelectedChanged(nPosX, nPosY) {
            if (!area.objectCentre || area.objectCentre.x !== nPosX || area.objectCentre.y !== nPosY)
                area.objectCentre = Qt.point(nPosX, nPosY)
        }
        function onNotifyBlockClone(source, sourceParent, properties) {
            area.cloneItem(source, sourceParent, properties)
        }
    }
    Connections {
        target: area.win
        ignoreUnknownSignals: true
        function onSelectionCountChanged(count) { area.refreshPalette() }
        function onVpAnimatedTypeChanged() { area.refreshPalette() }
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
        color: "#142031" // colour data
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.gapS
            anchors.rightMargin: Theme.gapS
            spacing: Theme.gapS
            ToolbarButton {
                id: runButton
                objectName: "runButton"
                Layout.preferredWidth: Math.max(Theme.w(80), implicitWidth)
                iconName: area.running ? "vp/stop.png" : "vp/triangle.svg"
                text: area.running ? Tr.s("IDS_VS_STOP_SCRIPT", "Stop") : Tr.s("IDS_VS_START_SCRIPT", "Start")
                fill: "#34445B" // colour data
                gradientColours: area.running ? [] : ["#00A502", "#09D573"] // colour data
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
            ToolbarButton {
                objectName: "viewButton"
                Layout.preferredWidth: Math.max(Theme.w(80), implicitWidth)
                text: Tr.s("IDS_VS_VIEW_SCRIPT", "View")
                onClicked: if (area.ctl) area.ctl.viewProgram()
            }
            Item { Layout.fillWidth: true }
            ToolbarButton {
                objectName: "copyButton"
                text: Tr.s("IDS_VP_COPY", "Copy")
                toolTipText: Tr.s("IDS_VP_COPY_TIPS", "Copy the selected blocks")
                enabled: !!area.ctl && area.ctl.selectedBlock !== ""
                onClicked: area.ctl.copyBlocks()
            }
            ToolbarButton {
                objectName: "pasteButton"
                text: Tr.s("IDS_VP_PASTE", "Paste")
                toolTipText: Tr.s("IDS_VP_PASTE_TIPS", "Paste blocks")
                onClicked: if (area.ctl) area.ctl.pasteBlocks()
            }
            ToolbarButton {
                objectName: "deleteButton"
                iconName: "vp/delete.svg"
                toolTipText: Tr.s("IDS_VP_DELETE", "Delete")
                enabled: !!area.ctl && area.ctl.selectedBlock !== ""
                // The code area deletes the selected block and clears the selection.
                onClicked: area.ctl.notifySelectedBlock()
            }
            ToolbarButton {
                objectName: "fullScreenButton"
                iconName: "vp/fullscreen.svg"
                toolTipText: Tr.s("IDS_VP_FULLSCREEN", "Full screen")
                onClicked: if (area.win) area.win.enterVPFullScreenMode()
            }
        }
    }

    // ---- category column: a click scrolls the palette to the category ----
    readonly property var categoryModel: typeof blockTypeModel !== "undefined" ? blockTypeModel : null
    property string shownCategory: ""
    // The category names where the translation gives none.
    readonly property var categoryNames: ({ "motion": "Motion", "looks": "Looks", "sound": "Sound", "event": "Events",
                                            "control": "Control", "sensing": "Sensing", "operator": "Operators",
                                            "video": "Video", "attr": "Attributes", "data": "Variables", "pen": "Pen",
                                            "procedures": "My blocks", "translate": "Translate" })
    function showCategory(type) {
        for (var i = 0; i < paletteRows.length; ++i) {
            if (paletteRows[i].block_type === type) {
                palette.positionViewAtIndex(i, ListView.Beginning)
                break
            }
        }
        followCategory(type)
    }
    function followCategory(type) {
        if (!ctl || type === "" || type === shownCategory)
            return
        shownCategory = type
        ctl.setCurrBlockType(type)
    }
    Flickable {
        id: categories
        objectName: "categories"
        y: toolbar.height
        width: Theme.w(64)
        height: area.height - toolbar.height
        contentHeight: categoryColumn.height
        clip: true
        Column {
            id: categoryColumn
            width: categories.width
            Repeater {
                model: area.categoryModel
                delegate: Rectangle {
                    id: categoryButton
                    required property var model
                    objectName: "category_" + model.block_type
                    visible: !!model.show
                    width: categoryColumn.width
                    height: visible ? Theme.h(58) : 0
                    color: model.checked ? Theme.colors.btnPrimaryNormal : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: model.title
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: Theme.h(6)
                        width: Theme.h(22)
                        height: width
                        radius: width / 2
                        color: Records.categoryColours[categoryButton.model.block_type] || "#5CB1D6" // colour data
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: Theme.h(4)
                        width: parent.width - Theme.px(4)
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: categoryButton.model.title || area.categoryNames[categoryButton.model.block_type]
                              || categoryButton.model.block_type
                        color: Theme.colors.mainText
                        font.pixelSize: Theme.fontBody * 0.7
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: area.showCategory(categoryButton.model.block_type)
                    }
                }
            }
        }
    }

    // ---- palette ----
    ListView {
        id: palette
        objectName: "palette"
        x: categories.width
        y: toolbar.height
        width: Math.min(Theme.w(350), area.width * 0.45)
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
            UiButton {
                objectName: "newCustomBlock"
                text: Tr.s("IDS_VP_CREATE_CUSTOM_BLOCK", "Make a block")
                onClicked: area.openScopeDialog("visualprogram/blocks/procedures/CreateCustomBlockDlg.qml")
            }
        }
        // Scrolled by hand, the palette selects the category at its top.
        onContentYChanged: {
            if (!moving)
                return
            var index = indexAt(Theme.gapS, contentY + Theme.gapS)
            if (index >= 0 && index < area.paletteRows.length)
                area.followCategory(area.paletteRows[index].block_type)
        }
        delegate: VPBlockItem {
            required property var modelData
            host: area
            inPalette: true
            objectName: modelData.attribute ? "palette_" + modelData.opcode + "_" + modelData.attribute.id
                      : modelData.definition ? "palette_call_" + modelData.definition.id
                      : modelData.choice !== undefined ? "palette_" + modelData.opcode + "_" + modelData.choice
                      : "palette_" + modelData.opcode
            record: area.paletteRecord(modelData)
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
        x: palette.x + palette.width
        y: toolbar.height
        width: area.width - palette.x - palette.width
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

            // The inputs of custom-block definitions, dragged out as argument reporters.
            ArgumentChips {
                host: area
                z: 150
            }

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

            // The grey placeholder at the place the dragged stack attaches to:
            // above a stack, below a block, in a mouth, or around a stack.
            Rectangle {
                objectName: "dropPlaceholder"
                readonly property var target: area.hitId !== "" ? area.geometry[area.hitId] : undefined
                readonly property var dragged: area.dragId !== "" ? area.geometry[area.dragId] : undefined
                readonly property real indent: 16 * Theme.wr
                readonly property real deep: 5 * Theme.hr
                visible: !!target && !!dragged && area.hitCode >= 0
                z: 50
                color: "#80808080" // colour data
                radius: 5 * Theme.wr
                width: dragged ? dragged.w : 0
                height: dragged ? dragged.row + deep : 0
                x: !target ? 0 : area.hitCode === 2 || area.hitCode === 3 ? target.x + indent
                   : area.hitCode === 4 ? target.x - indent : target.x
                y: !target || !dragged ? 0
                   : area.hitCode === 0 ? target.y - height + deep
                   : area.hitCode === 1 ? target.y + target.h - deep
                   : area.hitCode === 2 ? target.y + target.top
                   : area.hitCode === 3 ? target.y + target.h - deep - target.bottom - target.second
                   : target.y - dragged.top
            }

            // The answer of a reporter clicked by itself, right of it.
            Rectangle {
                objectName: "reportedValue"
                readonly property var g: area.reportedId !== "" ? area.placed(area.reportedId) : ({})
                visible: area.reportedId !== "" && !!area.byId[area.reportedId]
                x: (g.x || 0) + (g.w || 0) + Theme.gapS
                y: (g.y || 0) + ((g.h || 0) - height) / 2
                z: 210
                width: Math.max(Theme.w(40), reportedLabel.implicitWidth + 2 * Theme.gapS)
                height: reportedLabel.implicitHeight + Theme.gapS
                radius: height / 2
                color: "white" // colour data
                border.color: "#C6C6C6" // colour data
                Text {
                    id: reportedLabel
                    objectName: "reportedText"
                    anchors.centerIn: parent
                    text: area.reportedText
                    color: "#333333" // colour data
                    font.pixelSize: Theme.fontBody * 0.8
                }
            }

            // Notes beside their blocks: a text that folds to its first line.
            Repeater {
                model: area.noteIds
                delegate: Rectangle {
                    id: note
                    required property string modelData
                    readonly property var record: area.byId[modelData] || ({})
                    readonly property var g: area.placed(modelData)
                    objectName: "note_" + modelData
                    x: (g.x || 0) + (g.w || 0) + Number(record.note_x || 0)
                    y: (g.y || 0) + Number(record.note_y || 0)
                    z: 200
                    width: Number(record.note_w || 180)
                    height: record.note_minize ? Theme.h(28) : Number(record.note_h || 170)
                    color: "#FFF7B1" // colour data
                    border.color: "#D9C84A" // colour data
                    radius: Theme.px(4)
                    Row {
                        id: noteBar
                        x: Theme.px(4)
                        height: Theme.h(26)
                        spacing: Theme.px(4)
                        Text {
                            objectName: "noteFold"
                            text: note.record.note_minize ? "▸" : "▾"
                            font.pixelSize: Theme.fontBody
                            color: "#575E75" // colour data
                            MouseArea {
                                anchors.fill: parent
                                onClicked: area.setNote(note.modelData, { "note_minize": !note.record.note_minize })
                            }
                        }
                        Text {
                            width: note.width - Theme.px(40) - parent.spacing * 2
                            elide: Text.ElideRight
                            visible: !!note.record.note_minize
                            text: String(note.record.note || "").split("\n")[0]
                            font.pixelSize: Theme.fontBody * 0.8
                            color: "#575E75" // colour data
                        }
                    }
                    Text {
                        objectName: "noteRemove"
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.px(6)
                        text: "×"
                        font.pixelSize: Theme.fontBody
                        color: "#575E75" // colour data
                        MouseArea { anchors.fill: parent; onClicked: area.removeNote(note.modelData) }
                    }
                    TextEdit {
                        id: noteText
                        objectName: "noteText"
                        visible: !note.record.note_minize
                        x: Theme.px(6)
                        y: noteBar.height
                        width: note.width - Theme.px(12)
                        height: note.height - noteBar.height - Theme.px(6)
                        wrapMode: TextEdit.Wrap
                        clip: true
                        selectByMouse: true
                        font.pixelSize: Theme.fontBody * 0.8
                        color: "#333333" // colour data
                        text: String(note.record.note || "")
                        onActiveFocusChanged: if (!activeFocus) area.setNote(note.modelData, { "note": text })
                        Component.onCompleted: {
                            if (area.focusNote === note.modelData) {
                                area.focusNote = ""
                                forceActiveFocus()
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- a floating copy follows the pointer; a click drops it, Escape drops it nowhere ----
    MouseArea {
        objectName: "floatLayer"
        x: codeView.x
        y: codeView.y
        width: codeView.width
        height: codeView.height
        visible: area.floating
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPositionChanged: function(mouse) { area.floatTo(mouse.x, mouse.y) }
        onClicked: function(mouse) {
            if (mouse.button === Qt.LeftButton)
                area.dropFloating()
            else
                area.cancelFloating()
        }
        Keys.onEscapePressed: area.cancelFloating()
        onVisibleChanged: if (visible) forceActiveFocus()
    }

    // ---- the block menu ----
    T.Popup {
        id: blockMenu
        objectName: "blockMenu"
        width: Math.max(Theme.w(150), Theme.fontBody * 9)
        implicitHeight: contentHeight + topPadding + bottomPadding
        padding: Theme.px(2)
        modal: false
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        readonly property var record: area.byId[area.menuBlockId] || ({})
        background: Rectangle { color: Theme.colors.darkBg; border.color: Theme.colors.blackBg; radius: Theme.px(4) }
        contentItem: Column {
            Repeater {
                model: [
                    { name: "menuCopy", text: Tr.s("IDS_VP_COPY", "Copy"), enabled: true },
                    { name: "menuHighlight", text: Tr.s("IDS_VP_BLOCK_HIGHLIGHT", "Highlight"),
                      enabled: area.highlightId !== area.menuBlockId },
                    { name: "menuAddNote", text: Tr.s("IDS_VP_ADD_MASK_TEXT", "Add note"),
                      enabled: !blockMenu.record.hasNote },
                    { name: "menuSwitch", text: blockMenu.record.disabled ? Tr.s("IDS_VP_BLOCK_ENABLE", "Enable")
                                                                          : Tr.s("IDS_VP_BLOCK_DISABLE", "Disable"),
                      enabled: true },
                    { name: "menuDelete", text: Tr.s("IDS_VP_DELETE", "Delete"), enabled: true }
                ]
                delegate: Rectangle {
                    required property var modelData
                    objectName: modelData.name
                    width: blockMenu.availableWidth
                    height: Math.max(Theme.h(34), Theme.fontBody * 1.8)
                    color: rowMouse.containsMouse && modelData.enabled ? Theme.colors.btnPrimaryNormal : "transparent"
                    enabled: modelData.enabled
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: modelData.text
                    UiLabel {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.gapS
                        verticalAlignment: Text.AlignVCenter
                        text: modelData.text
                        opacity: modelData.enabled ? 1 : 0.4
                    }
                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: area[modelData.name]()
                    }
                }
            }
        }
    }

    // ---- running cover: takes every click while the whole program runs ----
    RunningCover {
        x: 0
        y: Theme.h(47)
        z: 1000
        width: area.width
        height: area.height - y
        visible: area.running
    }
}
