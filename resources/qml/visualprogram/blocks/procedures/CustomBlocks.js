.pragma library
.import "../BlockRecords.js" as Records

// Custom blocks: their argument items, the definition, its calls and its
// argument reporters, and the two forms their records take.
//
// Stored form (what the controller keeps): a definition carries "arguments"
// and "norefresh"; a call carries "proccode", "arguments" and "inputs"
// {"arguments": [{"argumentid", "blockid", "value"}, ...]}; an argument
// reporter's "parent" is its definition's id.
// Screen form (what the code area lays out): a call's arguments are the
// slots "ARG0", "ARG1", ... of "inputs", each {"value", "extern"} like any
// block's slot; a definition shows its inputs' names in the same slots; an
// argument reporter's "parent" is the block whose slot holds it, as for any
// reporter, and its definition's id is kept under "_definition" (never
// stored), so that a reporter stored with its definition's deletion still
// names the definition it belonged to.

var typeLabel = "label"
var typeBool = "bool"
var typeValue = "number"

function isDefinition(record) { return !!record && record.opcode === "procedures_definition" }
function isCall(record) { return !!record && record.opcode === "procedures_call" }
function isArgument(record) {
    return !!record && (record.opcode === "argument_reporter_string_number" || record.opcode === "argument_reporter_boolean")
}

// One argument item as the definition keeps it: a label {type, name}; an
// input {type, name, default, argumentid}, "default" "false" for a boolean.
function labelItem(name) { return { "type": typeLabel, "name": String(name) } }
function inputItem(type, name) {
    var bool = type === typeBool
    return { "type": bool ? typeBool : typeValue, "name": String(name), "default": bool ? "false" : "",
             "argumentid": Records.newGuid() }
}

// The items made sound: objects only, names as trimmed text, an input
// without an id gets one, "default" as its type asks.
function cleanItems(items) {
    var out = []
    if (!items || typeof items.length !== "number")
        return out
    for (var i = 0; i < items.length; ++i) {
        var item = items[i]
        if (!item || typeof item !== "object")
            continue
        var name = String(item.name === undefined || item.name === null ? "" : item.name).trim()
        if (item.type === typeLabel) {
            out.push(labelItem(name))
            continue
        }
        var clean = inputItem(item.type, name)
        // Other kinds of value input keep their own type name.
        if (typeof item.type === "string" && item.type !== "" && item.type !== typeBool)
            clean.type = item.type
        if (typeof item.argumentid === "string" && item.argumentid !== "")
            clean.argumentid = item.argumentid
        out.push(clean)
    }
    return out
}

// Why the dialog's items cannot make a block: "" when they can, else
// "empty" (no item), "name" (an item without a name) or "label" (no label:
// a block needs a word to be told from others).
function problemOf(items) {
    if (!items || items.length === 0)
        return "empty"
    var hasLabel = false
    for (var i = 0; i < items.length; ++i) {
        if (String(items[i].name).trim() === "")
            return "name"
        if (items[i].type === typeLabel)
            hasLabel = true
    }
    return hasLabel ? "" : "label"
}

// A new definition (stored form) for the owner `roleId` at (x, y).
function definitionOf(items, norefresh, roleId, x, y) {
    var definition = Records.newBlock("procedures_definition", roleId, x, y)
    definition.extra_type = true
    definition.arguments = cleanItems(items)
    definition.norefresh = !!norefresh
    return definition
}

// The slot name of the k-th input of a definition or call.
function slotName(k) { return "ARG" + k }

// The input items of a definition or call, in order.
function inputsOf(record) {
    var out = []
    var items = record && record.arguments ? record.arguments : []
    for (var i = 0; i < items.length; ++i) {
        if (items[i] && items[i].type !== typeLabel) out.push(items[i])
    }
    return out
}

// The argument reporter of `item`, an input of `definition` (stored form).
function reporterOf(definition, item, x, y) {
    var opcode = item.type === typeBool ? "argument_reporter_boolean" : "argument_reporter_string_number"
    var reporter = Records.newBlock(opcode, definition.roleid, x || 0, y || 0)
    reporter.extra_type = true
    reporter.parent = definition.id
    reporter._definition = definition.id
    reporter.argumentid = String(item.argumentid || "")
    reporter.fields = { "VALUE": { "value": String(item.name) } }
    return reporter
}

// The definition that declares `argumentid`, or null.
function definitionDeclaring(byId, argumentid) {
    if (!argumentid) return null
    for (var id in byId) {
        var record = byId[id]
        if (!isDefinition(record)) continue
        var inputs = inputsOf(record)
        for (var i = 0; i < inputs.length; ++i) {
            if (inputs[i].argumentid === argumentid) return record
        }
    }
    return null
}

// A record turned to the screen form, in place (records already in it stay).
function recordToScreen(record) {
    var inputs = inputsOf(record)
    if (isCall(record)) {
        var entries = record.inputs && Array.isArray(record.inputs.arguments) ? record.inputs.arguments : null
        if (!entries)
            return record
        var slots = {}
        for (var k = 0; k < inputs.length; ++k) {
            // Entries are matched by argument id; one that names none takes its place in order.
            var entry = null
            for (var e = 0; e < entries.length; ++e) {
                if (entries[e] && entries[e].argumentid === inputs[k].argumentid) entry = entries[e]
            }
            if (!entry && entries[k] && !entries[k].argumentid) entry = entries[k]
            slots[slotName(k)] = { "value": entry && entry.value !== undefined ? String(entry.value) : String(inputs[k]["default"] || ""),
                                   "extern": entry && entry.blockid ? String(entry.blockid) : "" }
        }
        record.inputs = slots
    } else if (isDefinition(record)) {
        var names = {}
        for (var d = 0; d < inputs.length; ++d) names[slotName(d)] = { "value": String(inputs[d].name), "extern": "" }
        record.inputs = names
    }
    return record
}

// The map's records turned to the screen form, in place; answers the map.
function toScreen(byId) {
    for (var id in byId) recordToScreen(byId[id])
    // An argument reporter hangs from the block whose slot holds it.
    var holder = {}
    for (var h in byId) {
        var slots = byId[h].inputs || {}
        for (var name in slots) {
            if (slots[name] && slots[name].extern && !holder[slots[name].extern]) holder[slots[name].extern] = h
        }
    }
    for (var r in byId) {
        var record = byId[r]
        if (!isArgument(record)) continue
        if (record._definition === undefined) {
            var declaring = definitionDeclaring(byId, record.argumentid)
            record._definition = declaring ? declaring.id : String(record.parent || "")
        }
        record.parent = holder[r] || ""
        record.topLevel = !holder[r]
    }
    return byId
}

// Copies of `records` (screen form) in the stored form; `byId` gives the
// definitions the argument reporters belong to.
function toStored(records, byId) {
    var out = []
    for (var i = 0; i < records.length; ++i) {
        var record = Records.copyRecord(records[i])
        var inputs = inputsOf(record)
        if (isCall(record) && !(record.inputs && Array.isArray(record.inputs.arguments))) {
            var entries = []
            for (var k = 0; k < inputs.length; ++k) {
                var slot = record.inputs ? record.inputs[slotName(k)] : undefined
                entries.push({ "argumentid": String(inputs[k].argumentid || ""),
                               "blockid": slot && slot.extern ? String(slot.extern) : "",
                               "value": slot ? String(slot.value) : String(inputs[k]["default"] || "") })
            }
            record.inputs = { "arguments": entries }
        } else if (isDefinition(record)) {
            record.inputs = {}
        } else if (isArgument(record)) {
            var definition = definitionDeclaring(byId, record.argumentid)
            record.parent = definition ? definition.id : String(record._definition || "")
            delete record._definition
        }
        out.push(record)
    }
    return out
}

// A call of `definition` as the palette offers it (screen form).
function callOf(definition) {
    return recordToScreen(Records.callOf(definition))
}

// Whether the argument reporter `record` may go into a slot of `targetId`:
// only inside the script its definition heads. Other blocks go anywhere.
function fits(byId, record, targetId) {
    if (!isArgument(record)) return true
    var definition = definitionDeclaring(byId, record.argumentid)
    return !!definition && Records.rootOf(byId, targetId) === definition.id
}
