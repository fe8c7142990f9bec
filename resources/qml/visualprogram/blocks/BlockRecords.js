.pragma library

// Block items <-> block records of the program JSON, and the stacks they form.
// A block's state in the code area is its record itself (a plain object with
// every key of the record); these functions make, lay out, link and unlink
// records, so what the panel stores is exactly what the controller reads.

// The block kinds the panel draws: shape, label, inputs (name -> default
// text) and fields (name -> default value). Kinds not listed are stack blocks.
var kinds = {
    "event_whenflagclicked": { shape: 1, label: ["IDS_VP_WHEN_FLAG", "when green flag clicked"] },
    "event_whenbroadcastreceived": { shape: 1, label: ["IDS_VP_WHEN_RECEIVE", "when I receive"],
                                     fields: { "BROADCAST_OPTION": "" } },
    "event_broadcast": { shape: 0, label: ["IDS_VP_BROADCAST", "broadcast"], fields: { "BROADCAST_OPTION": "" } },
    "motion_movesteps": { shape: 0, label: ["IDS_VP_MOVE_STEPS", "move %1 steps"], inputs: { "STEPS": "10" } },
    "motion_turnright": { shape: 0, label: ["IDS_VP_TURN_RIGHT", "turn right %1 degrees"], inputs: { "DEGREES": "15" } },
    "motion_turnleft": { shape: 0, label: ["IDS_VP_TURN_LEFT", "turn left %1 degrees"], inputs: { "DEGREES": "15" } },
    "motion_changexby": { shape: 0, label: ["IDS_VP_CHANGE_X", "change x by %1"], inputs: { "DX": "10" } },
    "motion_changeyby": { shape: 0, label: ["IDS_VP_CHANGE_Y", "change y by %1"], inputs: { "DY": "10" } },
    "control_wait": { shape: 0, label: ["IDS_VP_WAIT", "wait %1 seconds"], inputs: { "DURATION": "1" } },
    "control_repeat": { shape: 3, label: ["IDS_VP_REPEAT", "repeat %1"], inputs: { "TIMES": "10", "SUBSTACK": "" } },
    "control_forever": { shape: 5, label: ["IDS_VP_FOREVER", "forever"], inputs: { "SUBSTACK": "" } },
    "control_if": { shape: 3, label: ["IDS_VP_IF", "if"], inputs: { "CONDITION": "", "SUBSTACK": "" } },
    "control_if_else": { shape: 4, label: ["IDS_VP_IF_ELSE", "if … else"],
                         inputs: { "CONDITION": "", "SUBSTACK": "", "SUBSTACK2": "" } },
    "control_stop": { shape: 2, label: ["IDS_VP_STOP_ALL", "stop all"] },
    "operator_add": { shape: 12, label: ["IDS_VP_ADD", "%1 + %2"], inputs: { "NUM1": "", "NUM2": "" } },
    "operator_lt": { shape: 11, label: ["IDS_VP_LESS", "%1 < %2"], inputs: { "OPERAND1": "", "OPERAND2": "50" } },
    "data_value": { shape: 12, label: ["IDS_VP_VARIABLE_VALUE", "%v"], fields: { "VARIABLE": "" } },
    "data_setvariableto": { shape: 0, label: ["IDS_VP_SET_VARIABLE", "set %v to %1"],
                            inputs: { "VALUE": "0" }, fields: { "VARIABLE": "" } },
    "data_changevariableby": { shape: 0, label: ["IDS_VP_CHANGE_VARIABLE", "change %v by %1"],
                               inputs: { "VALUE": "1" }, fields: { "VARIABLE": "" } }
}

function kindOf(opcode) {
    return kinds[opcode] || { shape: 0, label: ["", opcode] }
}

// The shape ("blockType") of an opcode; 11 and 12 plug into inputs.
function shapeOf(opcode) { return kindOf(opcode).shape }
function stacks(shape) { return shape >= 0 && shape <= 5 }

// A fresh block id: a version-4 UUID, lower case, without braces.
function newGuid() {
    var hex = "0123456789abcdef"
    var out = ""
    for (var i = 0; i < 36; ++i) {
        if (i === 8 || i === 13 || i === 18 || i === 23) out += "-"
        else if (i === 14) out += "4"
        else if (i === 19) out += "89ab".charAt(Math.floor(Math.random() * 4))
        else out += hex.charAt(Math.floor(Math.random() * 16))
    }
    return out
}

function isGuid(text) {
    return /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/.test(String(text))
}

// Decimal text of a number, as the records keep positions and sizes.
function numberText(value) {
    var n = Number(value)
    return isFinite(n) ? String(Math.round(n * 1000) / 1000) : "0"
}

// A new record of the kind `opcode` for the owner `roleId` at (x, y).
function newBlock(opcode, roleId, x, y) {
    var kind = kindOf(opcode)
    var record = {
        "id": newGuid(), "opcode": opcode, "next": "", "parent": "", "inputs": {}, "fields": {},
        "topLevel": true, "roleid": String(roleId || ""), "x": numberText(x), "y": numberText(y), "z": 0,
        "blockType": kind.shape, "buckBlock": stacks(kind.shape), "hasNote": false,
        "extra_type": false, "disabled": false, "unavailable": false
    }
    for (var name in kind.inputs || {})
        record.inputs[name] = { "value": kind.inputs[name], "extern": "" }
    for (var field in kind.fields || {})
        record.fields[field] = { "value": kind.fields[field] }
    if (record.buckBlock) {
        record.w = "0"
        record.h = "0"
        if (kind.shape >= 3) {
            record.embraceTopHeight = "0"
            record.embrace2Hoffset = "0"
            record.embraceBottomOffset = "0"
        }
    }
    return record
}

// Records from the controller's JSON texts, by id (a later duplicate wins).
function parseRecords(texts) {
    var byId = {}
    for (var i = 0; i < texts.length; ++i) {
        var record
        try { record = JSON.parse(texts[i]) } catch (e) { continue }
        if (record && typeof record.id === "string" && record.id !== "")
            byId[record.id] = record
    }
    return byId
}

function copyRecord(record) { return JSON.parse(JSON.stringify(record)) }

function mouthOf(record, name) {
    var input = record.inputs ? record.inputs[name] : undefined
    return input && input.extern ? String(input.extern) : ""
}

// The ids of a stack from `id` down (the block, the blocks below it, in order).
function chainFrom(byId, id) {
    var out = []
    var seen = {}
    while (id && byId[id] && !seen[id]) {
        seen[id] = true
        out.push(id)
        id = byId[id].next
    }
    return out
}

// Every id carried with `id` when it moves: the chain below it and, for each
// block of it, what sits in its mouths and slots.
function carried(byId, id) {
    var out = []
    var seen = {}
    function walk(start) {
        var chain = chainFrom(byId, start)
        for (var i = 0; i < chain.length; ++i) {
            if (seen[chain[i]]) continue
            seen[chain[i]] = true
            out.push(chain[i])
            var inputs = byId[chain[i]].inputs || {}
            for (var name in inputs) {
                if (inputs[name] && inputs[name].extern) walk(String(inputs[name].extern))
            }
        }
    }
    walk(id)
    return out
}

function lastOf(byId, id) {
    var chain = chainFrom(byId, id)
    return chain.length ? chain[chain.length - 1] : id
}

// Takes `id` (with what hangs below it) out of the block or mouth that holds
// it. Answers the ids whose records changed.
function detach(byId, id) {
    var block = byId[id]
    if (!block) return []
    var changed = [id]
    var parent = byId[block.parent]
    if (parent) {
        if (parent.next === id) {
            parent.next = ""
        } else {
            for (var name in parent.inputs || {}) {
                if (parent.inputs[name].extern === id) parent.inputs[name].extern = ""
            }
        }
        changed.push(parent.id)
    }
    block.parent = ""
    block.topLevel = true
    return changed
}

// The attach codes of the controller's drop check.
var AttachAbove = 0, AttachBelow = 1, AttachMouth1 = 2, AttachMouth2 = 3, AttachWrap = 4

// Links the top-level stack `movedId` to `targetId` as the drop check found.
// Answers the ids whose records changed ([] when nothing could be linked).
function attach(byId, movedId, targetId, code) {
    var moved = byId[movedId]
    var target = byId[targetId]
    if (!moved || !target || movedId === targetId) return []
    var last = byId[lastOf(byId, movedId)]
    var changed = [movedId, targetId, last.id]
    function hang(holderSetter, oldId) {
        moved.parent = targetId
        moved.topLevel = false
        holderSetter(movedId)
        last.next = oldId || ""
        if (oldId && byId[oldId]) {
            byId[oldId].parent = last.id
            byId[oldId].topLevel = false
            changed.push(oldId)
        }
    }
    if (code === AttachBelow) {
        hang(function (v) { target.next = v }, target.next)
    } else if (code === AttachMouth1 || code === AttachMouth2) {
        var mouth = code === AttachMouth1 ? "SUBSTACK" : "SUBSTACK2"
        if (!target.inputs[mouth]) target.inputs[mouth] = { "value": "", "extern": "" }
        hang(function (v) { target.inputs[mouth].extern = v }, target.inputs[mouth].extern)
    } else if (code === AttachAbove) {
        if (target.parent) return []
        last.next = targetId
        target.parent = last.id
        target.topLevel = false
    } else if (code === AttachWrap) {
        if (target.parent || !moved.inputs || !moved.inputs.SUBSTACK) return []
        moved.inputs.SUBSTACK.extern = targetId
        target.parent = movedId
        target.topLevel = false
    } else {
        return []
    }
    return changed
}

// Sizes of the code area's drawing, in pixels.
function metrics(wr, hr, rowHeight, charWidth) {
    return { row: rowHeight, charWidth: charWidth, deep: 5 * hr, left: 16 * wr, bottom: rowHeight * 0.75,
             minWidth: 120 * wr, pad: 16 * wr }
}

// A block's label with its input values and chosen field (for sizing and display).
function labelText(record, translate) {
    var kind = kindOf(record.opcode)
    var text = translate ? translate(kind.label[0], kind.label[1]) : kind.label[1]
    var n = 1
    for (var name in kind.inputs || {}) {
        if (name.indexOf("SUBSTACK") === 0 || name === "CONDITION") continue
        var input = record.inputs && record.inputs[name]
        text = text.replace("%" + n, "(" + (input ? input.value : "") + ")")
        ++n
    }
    var fields = record.fields || {}
    var choice = fields.VARIABLE || fields.LIST || fields.BROADCAST_OPTION
    text = text.replace("%v", choice ? String(choice.value) : "")
    return text
}

// Positions and sizes of every block, stacks laid out from their top blocks.
// Answers id -> {x, y, w, h, top, second, bottom}.
function layout(byId, m, translate) {
    var geometry = {}
    function widthOf(record) {
        return Math.max(m.minWidth, labelText(record, translate).length * m.charWidth + 2 * m.pad)
    }
    // Lays out the chain from `id` at (x, y); answers its {w, h}.
    function chain(id, x, y, seen) {
        var width = 0, top = y
        while (id && byId[id] && !seen[id]) {
            seen[id] = true
            var record = byId[id]
            var g = { x: x, y: y, w: widthOf(record), h: m.row + m.deep, top: 0, second: 0, bottom: 0 }
            var shape = record.blockType
            if (shape >= 3 && shape <= 5) {
                g.top = m.row
                g.bottom = m.bottom
                var inner1 = chain(mouthOf(record, "SUBSTACK"), x + m.left, y + g.top, seen)
                var h1 = Math.max(m.row * 0.75, inner1.h)
                g.w = Math.max(g.w, m.left + inner1.w)
                g.h = g.top + h1 + g.bottom + (shape === 5 ? 0 : m.deep)
                if (shape === 4) {
                    var inner2 = chain(mouthOf(record, "SUBSTACK2"), x + m.left, y + g.top + h1 + g.bottom, seen)
                    g.second = Math.max(m.row * 0.75, inner2.h)
                    g.w = Math.max(g.w, m.left + inner2.w)
                    g.h += g.bottom + g.second
                }
            } else if (shape === 1) {
                g.h += 20 * (m.deep / 5)
            } else if (shape === 11 || shape === 12) {
                g.h = m.row
            }
            geometry[id] = g
            width = Math.max(width, g.w)
            y += g.h - (stacks(shape) ? m.deep : 0)
            id = record.next
        }
        return { w: width, h: y - top + m.deep }
    }
    var seen = {}
    for (var id in byId) {
        var record = byId[id]
        if (!byId[record.parent])
            chain(id, Number(record.x) || 0, Number(record.y) || 0, seen)
    }
    return geometry
}

// Writes the laid-out geometry into the records, as the drop check reads it.
function applyGeometry(byId, geometry) {
    for (var id in geometry) {
        var g = geometry[id]
        var record = byId[id]
        record.x = numberText(g.x)
        record.y = numberText(g.y)
        if (record.buckBlock) {
            record.w = numberText(g.w)
            record.h = numberText(g.h)
            if (record.blockType >= 3 && record.blockType <= 5) {
                record.embraceTopHeight = numberText(g.top)
                record.embrace2Hoffset = numberText(g.second)
                record.embraceBottomOffset = numberText(g.bottom)
            }
        }
    }
}

// The records of `ids` as the controller takes them (copies).
function recordsOf(byId, ids) {
    var out = []
    for (var i = 0; i < ids.length; ++i) {
        if (byId[ids[i]]) out.push(copyRecord(byId[ids[i]]))
    }
    return out
}

// The code area's scale after one wheel step with Ctrl: 0.1 a step, held to 0.5–2.0.
function stepScale(scale, up) {
    if (up && scale < 2.0) scale += 0.1
    else if (!up && scale > 0.5) scale -= 0.1
    return Math.round(scale * 10) / 10
}

// Whether the green-flag hat is offered: on the first page only.
function showsFlag(pageIndex) { return pageIndex === 1 }

// Removes `id` with what sits in its mouths and slots; the block below it
// takes its place. Answers {removed: ids, changed: ids}.
function removeBlock(byId, id) {
    var block = byId[id]
    if (!block) return { removed: [], changed: [] }
    var changed = []
    var next = block.next
    var parent = byId[block.parent]
    if (parent) {
        if (parent.next === id) {
            parent.next = next || ""
        } else {
            for (var name in parent.inputs || {}) {
                if (parent.inputs[name].extern === id) parent.inputs[name].extern = next || ""
            }
        }
        changed.push(parent.id)
    }
    if (next && byId[next]) {
        byId[next].parent = parent ? parent.id : ""
        byId[next].topLevel = !parent
        if (!parent) {
            byId[next].x = block.x
            byId[next].y = block.y
        }
        changed.push(next)
    }
    block.next = ""
    var removed = carried(byId, id)
    for (var i = 0; i < removed.length; ++i) delete byId[removed[i]]
    return { removed: removed, changed: changed }
}

// The top block of the stack that holds `id`.
function rootOf(byId, id) {
    var seen = {}
    while (byId[id] && byId[byId[id].parent] && !seen[id]) {
        seen[id] = true
        id = byId[id].parent
    }
    return id
}

// The colour of a block by its category. // colour data
var categoryColours = { "motion": "#4C97FF", "looks": "#9966FF", "sound": "#CF63CF", "event": "#FFBF00",
                        "control": "#FFAB19", "sensing": "#5CB1D6", "operator": "#59C059",
                        "data": "#FF8C1A", "list": "#FF661A", "procedures": "#FF6680", "pen": "#0FBD8C" }
function colourOf(opcode) {
    var category = String(opcode).split("_")[0]
    return categoryColours[category] || "#5CB1D6" // colour data
}
