.pragma library
.import "FieldMenus.js" as FieldMenus

// Block items <-> block records of the program JSON, and the stacks they form.
// A block's state in the code area is its record itself (a plain object with
// every key of the record); these functions make, lay out, link and unlink
// records, so what the panel stores is exactly what the controller reads.

// The block kinds: opcode -> [shape, label, first values]. In a label {NAME}
// is a slot of the input NAME that takes a typed value or a reporter, <NAME>
// a slot that takes a condition, and [NAME] the choice of the field NAME.
// Wrapping shapes (3 to 5) get their mouths "SUBSTACK" and "SUBSTACK2".
var table = {
    "motion_movesteps": [0, "move {STEPS} steps", { STEPS: "10" }],
    "motion_turnleft": [0, "turn left {DEGREES} degrees", { DEGREES: "15" }],
    "motion_turnright": [0, "turn right {DEGREES} degrees", { DEGREES: "15" }],
    "motion_goto": [0, "go to [TO]", { TO: "_random_" }],
    "motion_gotoxy": [0, "go to x: {X} y: {Y}", { X: "0", Y: "0" }],
    "motion_glideto": [0, "glide {SECS} secs to [TO]", { SECS: "1", TO: "_random_" }],
    "motion_glidesecstoxy": [0, "glide {SECS} secs to x: {X} y: {Y}", { SECS: "1", X: "0", Y: "0" }],
    "motion_pointindirection": [0, "point in direction {DIRECTION}", { DIRECTION: "90" }],
    "motion_pointtowards": [0, "point towards [TOWARDS]", { TOWARDS: "_mouse_" }],
    "motion_changexby": [0, "change x by {DX}", { DX: "10" }],
    "motion_setx": [0, "set x to {X}", { X: "0" }],
    "motion_changeyby": [0, "change y by {DY}", { DY: "10" }],
    "motion_sety": [0, "set y to {Y}", { Y: "0" }],
    "motion_ifonedgebounce": [0, "if on edge, bounce", {}],
    "motion_setrotationstyle": [0, "set rotation style [STYLE]", { STYLE: "all around" }],
    "motion_startanimated": [0, "start animation", {}],
    "motion_stopanimated": [0, "stop animation", {}],
    "motion_xposition": [12, "x position", {}],
    "motion_yposition": [12, "y position", {}],
    "motion_direction": [12, "direction", {}],
    "looks_newdialog": [0, "new dialog {WHO} says {MESSAGE}", { WHO: "", MESSAGE: "Hello!" }],
    "looks_askandwait": [0, "ask {QUESTION} and wait", { QUESTION: "What's your name?" }],
    "looks_textanswer": [12, "answer", {}],
    "looks_askandchoose": [0, "ask {QUESTION} and choose", { QUESTION: "" }],
    "looks_optionanswer": [12, "chosen [OPTION_TYPE]", { OPTION_TYPE: "_content_" }],
    "looks_sayforsecs": [0, "say {MESSAGE} for {SECS} seconds", { MESSAGE: "Hello!", SECS: "2" }],
    "looks_say": [0, "say {MESSAGE}", { MESSAGE: "Hello!" }],
    "looks_thinkforsecs": [0, "think {MESSAGE} for {SECS} seconds", { MESSAGE: "Hmm...", SECS: "2" }],
    "looks_think": [0, "think {MESSAGE}", { MESSAGE: "Hmm..." }],
    "looks_hide_saythink": [0, "hide speech bubble", {}],
    "looks_switchcostumeto": [0, "switch costume to [COSTUME]", { COSTUME: "" }],
    "looks_nextcostume": [0, "next costume", {}],
    "looks_prevcostume": [0, "previous costume", {}],
    "looks_switchcostumetoindex": [0, "switch to costume number {COSTUMEIDX}", { COSTUMEIDX: "1" }],
    "looks_fadeinsec": [0, "fade in for {SECS} seconds", { SECS: "1" }],
    "looks_fadeoutsec": [0, "fade out for {SECS} seconds", { SECS: "1" }],
    "looks_resizemode": [0, "resize mode [RESIZE_MODE]", { RESIZE_MODE: "lock" }],
    "looks_resizealign": [0, "resize from [RESIZE_ALIGN]", { RESIZE_ALIGN: "center" }],
    "looks_changewidthby": [0, "change width by {DWIDTH}", { DWIDTH: "10" }],
    "looks_setwidthto": [0, "set width to {WIDTH}", { WIDTH: "100" }],
    "looks_changeheightby": [0, "change height by {DHEIGHT}", { DHEIGHT: "10" }],
    "looks_setheightto": [0, "set height to {HEIGHT}", { HEIGHT: "100" }],
    "looks_show": [0, "show", {}],
    "looks_hide": [0, "hide", {}],
    "looks_gotofrontback": [0, "go to [FRONT_BACK] layer", { FRONT_BACK: "front" }],
    "looks_goforwardbackwardlayers": [0, "go [FORWARD_BACKWARD] {NUM} layers", { FORWARD_BACKWARD: "forward", NUM: "1" }],
    "looks_width": [12, "width", {}],
    "looks_height": [12, "height", {}],
    "looks_costumenumbername": [12, "costume [NUMBER_NAME]", { NUMBER_NAME: "number" }],
    "sound_playuntildone": [0, "play sound [SOUND_MENU] until done", { SOUND_MENU: "" }],
    "sound_play": [0, "start sound [SOUND_MENU]", { SOUND_MENU: "" }],
    "sound_stop_one": [0, "stop sound [SOUND_MENU]", { SOUND_MENU: "" }],
    "sound_stop_page": [0, "stop the page's sounds", {}],
    "sound_stop": [0, "stop all sounds", {}],
    "sound_changevolumeby": [0, "change volume by {DVOLUME}", { DVOLUME: "-10" }],
    "sound_setvolumeto": [0, "set volume to {VOLUME} %", { VOLUME: "100" }],
    "sound_volume": [12, "volume", {}],
    "event_whenflagclicked": [1, "when green flag clicked", {}],
    "event_whenkeypressed": [1, "when [KEY_OPTION] key pressed", { KEY_OPTION: "space" }],
    "event_whenthisspriteclicked": [1, "when this object clicked", {}],
    "event_whenbroadcastreceived": [1, "when I receive", { BROADCAST_OPTION: "" }],
    "event_broadcast": [0, "broadcast", { BROADCAST_OPTION: "" }],
    "event_broadcastandwait": [0, "broadcast and wait", { BROADCAST_OPTION: "" }],
    "event_whenswitchpage": [1, "when page {PAGE_INDEX} shows", { PAGE_INDEX: "1" }],
    "event_switchpage": [0, "switch to page {PAGE_INDEX}", { PAGE_INDEX: "1" }],
    "control_wait": [0, "wait {DURATION} seconds", { DURATION: "1" }],
    "control_repeat": [3, "repeat {TIMES}", { TIMES: "10" }],
    "control_forever": [5, "forever", {}],
    "control_if": [3, "if <CONDITION> then", {}],
    "control_if_else": [4, "if <CONDITION> then … else", {}],
    "control_wait_until": [0, "wait until <CONDITION>", {}],
    "control_repeat_until": [3, "repeat until <CONDITION>", {}],
    "control_stop": [2, "stop [STOP_OPTION]", { STOP_OPTION: "all" }],
    "control_start_as_clone": [1, "when I start as a clone", {}],
    "control_create_clone_of": [0, "create clone of [CLONE_OPTION]", { CLONE_OPTION: "_myself_" }],
    "control_delete_this_clone": [2, "delete this clone", {}],
    "sensing_touchingobject": [11, "touching [TOUCHINGOBJECTMENU] ?", { TOUCHINGOBJECTMENU: "_mouse_" }],
    "sensing_touchingcolor": [11, "touching colour {COLOR} ?", { COLOR: "#ff0000" }],
    "sensing_coloristouchingcolor": [11, "colour {COLOR} is touching {COLOR2} ?", { COLOR: "#ff0000", COLOR2: "#0000ff" }],
    "sensing_distanceto": [12, "distance to [DISTANCETOMENU]", { DISTANCETOMENU: "_mouse_" }],
    "sensing_keypressed": [11, "key [KEY_OPTION] pressed?", { KEY_OPTION: "space" }],
    "sensing_mousedown": [11, "mouse down?", {}],
    "sensing_mousex": [12, "mouse x", {}],
    "sensing_mousey": [12, "mouse y", {}],
    "sensing_setdragmode": [0, "set drag mode [DRAG_MODE]", { DRAG_MODE: "draggable" }],
    "sensing_timer": [12, "timer", {}],
    "sensing_timeroper": [0, "[TIMER_OPER] timer", { TIMER_OPER: "reset" }],
    "sensing_timervisible": [0, "[VISIBLE] timer", { VISIBLE: "true" }],
    "sensing_current": [12, "current [CURRENTMENU]", { CURRENTMENU: "year" }],
    "sensing_dayssince2000": [12, "days since 2000", {}],
    "sensing_username": [12, "username", {}],
    "operator_add": [12, "{NUM1} + {NUM2}", { NUM1: "", NUM2: "" }],
    "operator_subtract": [12, "{NUM1} - {NUM2}", { NUM1: "", NUM2: "" }],
    "operator_multiply": [12, "{NUM1} * {NUM2}", { NUM1: "", NUM2: "" }],
    "operator_divide": [12, "{NUM1} / {NUM2}", { NUM1: "", NUM2: "" }],
    "operator_random": [12, "pick random {FROM} to {TO}", { FROM: "1", TO: "10" }],
    "operator_gt": [11, "{OPERAND1} > {OPERAND2}", { OPERAND1: "", OPERAND2: "50" }],
    "operator_lt": [11, "{OPERAND1} < {OPERAND2}", { OPERAND1: "", OPERAND2: "50" }],
    "operator_equals": [11, "{OPERAND1} = {OPERAND2}", { OPERAND1: "", OPERAND2: "50" }],
    "operator_and": [11, "<OPERAND1> and <OPERAND2>", {}],
    "operator_or": [11, "<OPERAND1> or <OPERAND2>", {}],
    "operator_not": [11, "not <OPERAND>", {}],
    "operator_join": [12, "join {STRING1} {STRING2}", { STRING1: "apple ", STRING2: "banana" }],
    "operator_letter_of": [12, "letter {LETTER} of {STRING}", { LETTER: "1", STRING: "apple" }],
    "operator_length": [12, "length of {STRING}", { STRING: "apple" }],
    "operator_contains": [11, "{STRING1} contains {STRING2} ?", { STRING1: "apple", STRING2: "a" }],
    "operator_mod": [12, "{NUM1} mod {NUM2}", { NUM1: "", NUM2: "" }],
    "operator_round": [12, "round {NUM}", { NUM: "" }],
    "operator_mathop": [12, "[OPERATOR] of {NUM}", { OPERATOR: "abs", NUM: "" }],
    "video_playuntildone": [0, "play video [VIDEO_MENU] until done", { VIDEO_MENU: "" }],
    "video_play": [0, "start video [VIDEO_MENU]", { VIDEO_MENU: "" }],
    "video_stop_one": [0, "stop video [VIDEO_MENU]", { VIDEO_MENU: "" }],
    "video_forwardbackward": [0, "move video [VIDEO_MENU] by {DPROGRESS} seconds", { VIDEO_MENU: "", DPROGRESS: "5" }],
    "video_startatprogress": [0, "start video [VIDEO_MENU] at {PROGRESS}", { VIDEO_MENU: "", PROGRESS: "0" }],
    "video_stopatprogress": [0, "stop video [VIDEO_MENU] at {PROGRESS}", { VIDEO_MENU: "", PROGRESS: "0" }],
    "video_playback_rate": [0, "set video [VIDEO_MENU] rate to [VIDEO_RATE]", { VIDEO_MENU: "", VIDEO_RATE: "1X" }],
    "video_setvolumeto": [0, "set video [VIDEO_MENU] volume to {VOLUME} %", { VIDEO_MENU: "", VOLUME: "100" }],
    "video_volume": [12, "video [VIDEO_MENU] volume", { VIDEO_MENU: "" }],
    "video_progress": [12, "video [VIDEO_MENU] position", { VIDEO_MENU: "" }],
    "data_value": [12, "[VARIABLE]", { VARIABLE: "" }],
    "data_setvariableto": [0, "set [VARIABLE] to {VALUE}", { VARIABLE: "", VALUE: "0" }],
    "data_changevariableby": [0, "change [VARIABLE] by {VALUE}", { VARIABLE: "", VALUE: "1" }],
    "data_showvariable": [0, "show variable [VARIABLE]", { VARIABLE: "" }],
    "data_hidevariable": [0, "hide variable [VARIABLE]", { VARIABLE: "" }],
    "list_value": [12, "[LIST]", { LIST: "" }],
    "list_addtolist": [0, "add {ITEM} to [LIST]", { ITEM: "thing", LIST: "" }],
    "list_deleteoflist": [0, "delete {INDEX} of [LIST]", { INDEX: "1", LIST: "" }],
    "list_deletealloflist": [0, "delete all of [LIST]", { LIST: "" }],
    "list_insertatlist": [0, "insert {ITEM} at {INDEX} of [LIST]", { ITEM: "thing", INDEX: "1", LIST: "" }],
    "list_replaceitemoflist": [0, "replace item {INDEX} of [LIST] with {ITEM}", { INDEX: "1", ITEM: "thing", LIST: "" }],
    "list_itemoflist": [12, "item {INDEX} of [LIST]", { INDEX: "1", LIST: "" }],
    "list_itemnumoflist": [12, "item # of {ITEM} in [LIST]", { ITEM: "thing", LIST: "" }],
    "list_lengthoflist": [12, "length of [LIST]", { LIST: "" }],
    "list_listcontainsitem": [11, "[LIST] contains {ITEM} ?", { LIST: "", ITEM: "thing" }],
    "list_showlist": [0, "show list [LIST]", { LIST: "" }],
    "list_hidelist": [0, "hide list [LIST]", { LIST: "" }],
    "pen_clear": [0, "erase all", {}],
    "pen_stamp": [0, "stamp", {}],
    "pen_penDown": [0, "pen down", {}],
    "pen_penUp": [0, "pen up", {}],
    "pen_setPenColorToColor": [0, "set pen colour to {COLOR}", { COLOR: "#0000ff" }],
    "pen_changePenSizeBy": [0, "change pen size by {SIZE}", { SIZE: "1" }],
    "pen_setPenSizeTo": [0, "set pen size to {SIZE}", { SIZE: "1" }],
    "pen_setPenType": [0, "set pen type [PEN_TYPE]", { PEN_TYPE: "normal" }],
    "pen_changePenColorParamBy": [0, "change pen [colorParam] by {COLOR_PARAM}", { colorParam: "color", COLOR_PARAM: "10" }],
    "pen_setPenColorParamTo": [0, "set pen [colorParam] to {COLOR_PARAM}", { colorParam: "color", COLOR_PARAM: "50" }],
    "music_playDrumForBeats": [0, "play drum [DRUM] for {BEATS} beats", { DRUM: "1", BEATS: "0.25" }],
    "music_restForBeats": [0, "rest for {BEATS} beats", { BEATS: "0.25" }],
    "music_playNoteForBeats": [0, "play note {NOTE} for {BEATS} beats", { NOTE: "60", BEATS: "0.25" }],
    "music_setInstrument": [0, "set instrument to [INSTRUMENT]", { INSTRUMENT: "1" }],
    "music_setTempo": [0, "set tempo to {TEMPO}", { TEMPO: "60" }],
    "music_changeTempo": [0, "change tempo by {TEMPO}", { TEMPO: "20" }],
    "music_getTempo": [12, "tempo", {}],
    "translate_getTranslate": [12, "translate {WORDS} to [LANGUAGE]", { WORDS: "hello", LANGUAGE: "en" }],
    "translate_getTranslateFrom": [12, "language of {WORDS}", { WORDS: "hello" }],
    "ai_setcameramode": [0, "set camera [CAMERA_MODE]", { CAMERA_MODE: "on" }],
    "asr_setfortime": [0, "listen for {TIME} seconds", { TIME: "5" }],
    "attr_setto": [0, "set [TITLE] to {VALUE}", { TITLE: "", VALUE: "" }],
    "attr_setcolor": [0, "set [TITLE] to colour {COLOR}", { TITLE: "", COLOR: "#ff0000" }],
    "attr_setcombo": [0, "set [TITLE] to {COMBOVALUE}", { TITLE: "", COMBOVALUE: "" }],
    "procedures_definition": [1, "define", {}],
    "procedures_call": [0, "call", {}],
    "argument_reporter_string_number": [12, "[VALUE]", { VALUE: "" }],
    "argument_reporter_boolean": [11, "[VALUE]", { VALUE: "" }]
}

// The text keys the first kinds were given; the others use IDS_VP_BLOCK_ and
// the opcode in capitals.
var labelKeys = {
    "event_whenflagclicked": "IDS_VP_WHEN_FLAG", "event_whenbroadcastreceived": "IDS_VP_WHEN_RECEIVE",
    "event_broadcast": "IDS_VP_BROADCAST", "motion_movesteps": "IDS_VP_MOVE_STEPS",
    "motion_turnright": "IDS_VP_TURN_RIGHT", "motion_turnleft": "IDS_VP_TURN_LEFT",
    "motion_changexby": "IDS_VP_CHANGE_X", "motion_changeyby": "IDS_VP_CHANGE_Y", "control_wait": "IDS_VP_WAIT",
    "control_repeat": "IDS_VP_REPEAT", "control_forever": "IDS_VP_FOREVER", "control_if": "IDS_VP_IF",
    "control_if_else": "IDS_VP_IF_ELSE", "control_stop": "IDS_VP_STOP_ALL", "operator_add": "IDS_VP_ADD",
    "operator_lt": "IDS_VP_LESS", "data_value": "IDS_VP_VARIABLE_VALUE", "data_setvariableto": "IDS_VP_SET_VARIABLE",
    "data_changevariableby": "IDS_VP_CHANGE_VARIABLE"
}

// The parts of a label: {text} pieces and {slot, kind} slots, kind "value",
// "condition" or "field".
function labelParts(text) {
    var parts = []
    var re = /\{([A-Za-z0-9_]+)\}|<([A-Za-z0-9_]+)>|\[([A-Za-z0-9_]+)\]/g
    var at = 0, m
    while ((m = re.exec(text)) !== null) {
        if (m.index > at) parts.push({ text: text.substring(at, m.index) })
        if (m[1]) parts.push({ slot: m[1], kind: "value" })
        else if (m[2]) parts.push({ slot: m[2], kind: "condition" })
        else parts.push({ slot: m[3], kind: "field" })
        at = re.lastIndex
    }
    if (at < text.length) parts.push({ text: text.substring(at) })
    return parts
}

// A readable text for an opcode the table does not know: "pen_penDown" gives "pen down".
function plainText(opcode) {
    var rest = String(opcode).replace(/^[a-z]+_/, "")
    return rest.replace(/([a-z])([A-Z])/g, "$1 $2").replace(/_/g, " ").toLowerCase()
}

var kindCache = {}
// The kind of an opcode: {shape, label: [text key, default text], inputs: name -> first
// text, fields: name -> first value, conditions: name -> true}.
function kindOf(opcode) {
    if (kindCache[opcode]) return kindCache[opcode]
    var row = table[opcode]
    var kind
    if (!row) {
        kind = { shape: 0, label: ["", plainText(opcode)], inputs: {}, fields: {}, conditions: {} }
    } else {
        var key = labelKeys[opcode] || ("IDS_VP_BLOCK_" + String(opcode).toUpperCase())
        kind = { shape: row[0], label: [key, row[1]], inputs: {}, fields: {}, conditions: {} }
        var parts = labelParts(row[1])
        for (var i = 0; i < parts.length; ++i) {
            var part = parts[i]
            if (!part.slot) continue
            var first = row[2][part.slot] !== undefined ? String(row[2][part.slot]) : ""
            if (part.kind === "field") {
                kind.fields[part.slot] = first
            } else {
                kind.inputs[part.slot] = first
                if (part.kind === "condition") kind.conditions[part.slot] = true
            }
        }
        if (row[2].BROADCAST_OPTION !== undefined) kind.fields.BROADCAST_OPTION = ""
        if (row[0] >= 3 && row[0] <= 5) kind.inputs.SUBSTACK = ""
        if (row[0] === 4) kind.inputs.SUBSTACK2 = ""
    }
    kindCache[opcode] = kind
    return kind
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

// The palette block of one attribute item of the selected object ("id",
// "title", "value", "opcode" and the control's further keys): the engine
// reads the attribute's id and title from the block's inputs.
var attributeValueInput = { "attr_setto": "VALUE", "attr_setcolor": "COLOR", "attr_setcombo": "COMBOVALUE" }
function attributeBlock(item, roleId) {
    var opcode = String(item.opcode)
    var record = newBlock(opcode, roleId, 0, 0)
    delete record.fields.TITLE
    record.inputs.ATTRID = { "value": String(item.id), "extern": "" }
    record.inputs.TITLE = { "value": String(item.title || item.id), "extern": "" }
    var slot = attributeValueInput[opcode]
    if (slot) {
        var value = item.value
        // A choice block keeps the text of the chosen option.
        if (opcode === "attr_setcombo" && Array.isArray(item.options) && typeof value === "number") {
            var option = item.options[value]
            value = option && option.label !== undefined ? option.label : option
        }
        record.inputs[slot].value = value === undefined || value === null ? "" : String(value)
    }
    return record
}

// A call of the custom block `definition`: its arguments repeated, one input
// entry per argument that is not a label.
function callOf(definition) {
    var call = newBlock("procedures_call", definition.roleid, 0, 0)
    call.extra_type = true
    call.proccode = definition.id
    call.arguments = copyRecord(definition.arguments || [])
    var entries = []
    for (var i = 0; i < call.arguments.length; ++i) {
        var item = call.arguments[i]
        if (item.type === "label") continue
        entries.push({ "argumentid": String(item.argumentid || ""), "blockid": "",
                       "value": item["default"] !== undefined ? String(item["default"]) : "" })
    }
    call.inputs = { "arguments": entries }
    return call
}

// The label of a custom block: its labels' words and, for its k-th input,
// the slot "ARGk" (a condition slot for a call's boolean input; the
// definition shows every input's name in a slot).
function customLabel(record) {
    var names = []
    var items = record.arguments || []
    var k = 0
    for (var i = 0; i < items.length; ++i) {
        if (!items[i]) continue
        if (items[i].type === "label") {
            names.push(String(items[i].name))
        } else {
            var bool = items[i].type === "bool" && record.opcode === "procedures_call"
            names.push(bool ? "<ARG" + k + ">" : "{ARG" + k + "}")
            ++k
        }
    }
    return names.join(" ")
}

// The slots of a call: one per input item of its definition.
function callKind(record) {
    var kind = { shape: 0, inputs: {}, fields: {}, conditions: {} }
    var items = record.arguments || []
    var k = 0
    for (var i = 0; i < items.length; ++i) {
        if (!items[i] || items[i].type === "label") continue
        kind.inputs["ARG" + k] = ""
        if (items[i].type === "bool") kind.conditions["ARG" + k] = true
        ++k
    }
    return kind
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

// The x at which a free block of width `w` and height `h`, with its top-left
// corner at (x, y), is drawn clear of the mouths of the wrapping blocks
// outside `skip`: one let go over a mouth it was not linked into moves beside
// that block, to its left when its corner lies left of the block and there is
// room, else to its right.
function clearOfMouths(byId, geometry, skip, x, y, w, h, m) {
    var moved = true
    for (var round = 0; moved && round < 100; ++round) {
        moved = false
        for (var id in geometry) {
            var record = byId[id]
            if (skip[id] || !record || record.blockType < 3 || record.blockType > 5) continue
            var g = geometry[id]
            // From the first mouth's top to the last one's bottom.
            var top = g.y + g.top
            var bottom = g.y + g.h - (record.blockType === 5 ? 0 : m.deep) - g.bottom
            var left = g.x + m.left
            if (x + w <= left || x >= g.x + g.w || y + h <= top || y >= bottom) continue
            x = x < g.x && g.x - w - m.pad >= 0 ? g.x - w - m.pad : g.x + g.w + m.pad
            moved = true
        }
    }
    return x
}

// Sizes of the code area's drawing, in pixels.
function metrics(wr, hr, rowHeight, charWidth) {
    return { row: rowHeight, charWidth: charWidth, deep: 5 * hr, left: 16 * wr, bottom: rowHeight * 0.75,
             minWidth: 120 * wr, pad: 16 * wr, gap: charWidth * 0.6, slotPad: 6 * wr,
             reporter: rowHeight * 0.8, hat: 20 * hr }
}

// The translated label of a block's kind.
function labelOf(record, translate) {
    if ((record.opcode === "procedures_definition" || record.opcode === "procedures_call") && record.arguments)
        return (record.opcode === "procedures_definition" ? "define " : "") + customLabel(record)
    var kind = kindOf(record.opcode)
    return translate && kind.label[0] !== "" ? translate(kind.label[0], kind.label[1]) : kind.label[1]
}

// A block's label with its input values and chosen fields (for sizing and reading).
function labelText(record, translate) {
    var parts = labelParts(labelOf(record, translate))
    var out = ""
    for (var i = 0; i < parts.length; ++i) {
        var part = parts[i]
        if (!part.slot) {
            out += part.text
        } else if (part.kind === "field") {
            var field = record.fields ? record.fields[part.slot] : undefined
            if (!field && record.inputs) field = record.inputs[part.slot]
            out += field ? menuText(String(field.value), translate, part.slot) : ""
        } else {
            var input = record.inputs ? record.inputs[part.slot] : undefined
            out += part.kind === "condition" ? "<>" : "(" + (input ? inputText(part.slot, input.value, translate) : "") + ")"
        }
    }
    return out
}

// What a menu field shows for its value.
function menuText(value, translate, slot) {
    return FieldMenus.textOf(slot || "", value, translate)
}

// What a typed input shows: its text, or the name of the object it names.
function inputText(slot, value, translate) {
    return FieldMenus.choosesInput(slot) ? FieldMenus.textOf(slot, value, translate) : String(value)
}

// Whether a reporter or condition of `shape` fits the slot `name` of `record`:
// condition slots take conditions only, value slots both.
function slotTakes(record, name, shape) {
    if (shape !== 11 && shape !== 12) return false
    var kind = record.opcode === "procedures_call" ? callKind(record) : kindOf(record.opcode)
    if (kind.inputs[name] === undefined || name.indexOf("SUBSTACK") === 0) return false
    return kind.conditions[name] ? shape === 11 : true
}

// Positions and sizes of every block, stacks laid out from their top blocks
// and reporters inside the slots that hold them. Answers id -> {x, y, w, h,
// top, second, bottom, row, labelY, depth, parts}; parts are the label's
// pieces with their x and width inside the block ({text} or {slot, kind, extern}).
function layout(byId, m, translate) {
    var geometry = {}
    var seen = {}
    // Lays out the label row of `id`; answers {w, rowH, parts}; nested
    // reporters are sized first (their places are set by `place`).
    function row(id, depth) {
        var record = byId[id]
        var shape = record.blockType
        var reporterShape = shape === 11 || shape === 12
        var parts = labelParts(labelOf(record, translate))
        var x = reporterShape ? m.pad * 0.75 : m.pad
        var rowH = reporterShape ? m.reporter : m.row
        var out = []
        for (var i = 0; i < parts.length; ++i) {
            var part = parts[i]
            var piece
            if (!part.slot) {
                var text = part.text.trim()
                if (text === "") continue
                piece = { text: text, x: x, w: text.length * m.charWidth }
            } else if (part.kind === "field") {
                if (part.slot === "BROADCAST_OPTION") continue
                var field = record.fields ? record.fields[part.slot] : undefined
                if (!field && record.inputs) field = record.inputs[part.slot]
                var value = menuText(field ? String(field.value) : "", translate, part.slot)
                // Variable and list fields leave room for their menu's arrow.
                var arrow = part.slot === "VARIABLE" || part.slot === "LIST" ? 2 * m.pad : 0
                piece = { slot: part.slot, kind: "field", value: value, x: x,
                          w: Math.max(2, value.length) * m.charWidth + 2 * m.slotPad + arrow }
            } else {
                var input = record.inputs ? record.inputs[part.slot] : undefined
                var extern = input && input.extern && byId[input.extern] && !seen[input.extern]
                           ? String(input.extern) : ""
                piece = { slot: part.slot, kind: part.kind, value: input ? inputText(part.slot, input.value, translate) : "",
                          extern: extern, x: x }
                if (extern !== "") {
                    seen[extern] = true
                    var inner = reporter(extern, depth + 1)
                    piece.w = inner.w
                    rowH = Math.max(rowH, inner.h + m.reporter * 0.25)
                } else if (part.kind === "condition") {
                    piece.w = 3 * m.charWidth + 2 * m.slotPad
                } else {
                    piece.w = Math.max(2, piece.value.length) * m.charWidth + 2 * m.slotPad
                }
            }
            out.push(piece)
            x += piece.w + m.gap
        }
        // Room for the message menu of broadcast and receive blocks.
        if (record.fields && record.fields.BROADCAST_OPTION)
            x += 140 * m.pad / 16
        var minW = reporterShape ? 2 * m.pad : m.minWidth
        return { w: Math.max(minW, x - m.gap + (reporterShape ? m.pad * 0.75 : m.pad)), rowH: rowH, parts: out }
    }
    // Sizes a reporter and what sits in its slots.
    function reporter(id, depth) {
        var r = row(id, depth)
        var g = { x: 0, y: 0, w: r.w, h: r.rowH, top: 0, second: 0, bottom: 0, row: r.rowH, labelY: 0,
                  depth: depth, parts: r.parts }
        geometry[id] = g
        return g
    }
    // Moves the reporters of `id`'s slots (and theirs) to their places.
    function place(id) {
        var g = geometry[id]
        for (var i = 0; i < g.parts.length; ++i) {
            var part = g.parts[i]
            if (!part.extern) continue
            var inner = geometry[part.extern]
            inner.x = g.x + part.x
            inner.y = g.y + g.labelY + (g.row - inner.h) / 2
            place(part.extern)
        }
    }
    // Lays out the chain from `id` at (x, y); answers its {w, h}.
    function chain(id, x, y, depth) {
        var width = 0, top = y
        while (id && byId[id] && !seen[id]) {
            seen[id] = true
            var record = byId[id]
            var shape = record.blockType
            if (shape === 11 || shape === 12) {
                var alone = reporter(id, depth)
                alone.x = x
                alone.y = y
                place(id)
                return { w: alone.w, h: alone.h }
            }
            var r = row(id, depth)
            var g = { x: x, y: y, w: r.w, h: r.rowH + m.deep, top: 0, second: 0, bottom: 0, row: r.rowH,
                      labelY: 0, depth: depth, parts: r.parts }
            geometry[id] = g
            if (shape >= 3 && shape <= 5) {
                g.top = r.rowH
                g.bottom = m.bottom
                var inner1 = chain(mouthOf(record, "SUBSTACK"), x + m.left, y + g.top, depth)
                var h1 = Math.max(m.row * 0.75, inner1.h)
                g.w = Math.max(g.w, m.left + inner1.w)
                g.h = g.top + h1 + g.bottom + (shape === 5 ? 0 : m.deep)
                if (shape === 4) {
                    var inner2 = chain(mouthOf(record, "SUBSTACK2"), x + m.left, y + g.top + h1 + g.bottom, depth)
                    g.second = Math.max(m.row * 0.75, inner2.h)
                    g.w = Math.max(g.w, m.left + inner2.w)
                    g.h += g.bottom + g.second
                }
            } else if (shape === 1 && !record.extra_type) {
                g.labelY = m.hat
                g.h += m.hat
            }
            place(id)
            width = Math.max(width, g.w)
            y += g.h - m.deep
            id = record.next
        }
        return { w: width, h: y - top + m.deep }
    }
    for (var id in byId) {
        var record = byId[id]
        if (!byId[record.parent])
            chain(id, Number(record.x) || 0, Number(record.y) || 0, 0)
    }
    // Blocks whose links form no stack from a top block (a cycle) are laid out alone.
    for (var rest in byId) {
        if (!seen[rest])
            chain(rest, Number(byId[rest].x) || 0, Number(byId[rest].y) || 0, 0)
    }
    return geometry
}

// The slot of a block outside `skip` whose box holds the point (x, y) and
// takes a block of `shape`: {id, name}, or null.
function slotAt(byId, geometry, skip, shape, x, y) {
    var best = null
    for (var id in geometry) {
        if (skip[id] || !byId[id]) continue
        var g = geometry[id]
        for (var i = 0; i < g.parts.length; ++i) {
            var part = g.parts[i]
            if (!part.slot || part.kind === "field" || !slotTakes(byId[id], part.slot, shape)) continue
            var h = part.extern && geometry[part.extern] ? geometry[part.extern].h : g.row * 0.8
            var left = g.x + part.x, top = g.y + g.labelY + (g.row - h) / 2
            if (x >= left - 8 && x <= left + part.w && y >= top - 8 && y <= top + h + 8) {
                // The innermost slot wins.
                if (!best || g.depth >= best.depth) best = { id: id, name: part.slot, depth: g.depth }
            }
        }
    }
    return best ? { id: best.id, name: best.name } : null
}

// Puts the top-level reporter or condition `movedId` into the slot `name` of
// `targetId`; a block already there leaves the slot and stands alone beside it.
// Answers the ids whose records changed ([] when it does not fit).
function plug(byId, movedId, targetId, name) {
    var moved = byId[movedId]
    var target = byId[targetId]
    if (!moved || !target || movedId === targetId || !slotTakes(target, name, moved.blockType)) return []
    // A block never goes into a slot of what it carries.
    var inside = carried(byId, movedId)
    for (var i = 0; i < inside.length; ++i) {
        if (inside[i] === targetId) return []
    }
    if (!target.inputs[name]) target.inputs[name] = { "value": "", "extern": "" }
    var changed = [movedId, targetId]
    var old = target.inputs[name].extern
    if (old && byId[old] && old !== movedId) {
        byId[old].parent = ""
        byId[old].topLevel = true
        byId[old].x = numberText(Number(target.x) + Number(target.w || 0) + 20)
        byId[old].y = target.y
        changed.push(old)
    }
    target.inputs[name].extern = movedId
    moved.parent = targetId
    moved.topLevel = false
    return changed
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
                        "data": "#FF8C1A", "list": "#FF661A", "procedures": "#FF6680", "argument": "#FF6680", "pen": "#0FBD8C" }
function colourOf(opcode) {
    var category = String(opcode).split("_")[0]
    return categoryColours[category] || "#5CB1D6" // colour data
}
