.pragma library

// The choices of the blocks' menu fields: for each field, the values the
// engine reads (written into the record's "fields") and the text the menu
// shows. Fixed menus are tables; the object, costume, sound and video menus
// are filled from what the controller answers for the current owner.

// Fixed menus by field name: [value, text key, default text].
var fixed = {
    "STYLE": [["left-right", "IDS_VP_STYLE_LEFT_RIGHT", "left-right"],
              ["don't rotate", "IDS_VP_STYLE_NO_ROTATE", "don't rotate"],
              ["all around", "IDS_VP_STYLE_ALL_AROUND", "all around"]],
    "OPTION_TYPE": [["_content_", "IDS_VP_OPTION_CONTENT", "content"],
                    ["_count_", "IDS_VP_OPTION_COUNT", "number"]],
    "RESIZE_MODE": [["lock", "IDS_VP_RESIZE_LOCK", "keep proportions"],
                    ["unlock", "IDS_VP_RESIZE_UNLOCK", "free proportions"]],
    "RESIZE_ALIGN": [["center", "IDS_VP_ALIGN_CENTER", "centre"], ["topleft", "IDS_VP_ALIGN_TOPLEFT", "top left"],
                     ["top", "IDS_VP_ALIGN_TOP", "top"], ["topright", "IDS_VP_ALIGN_TOPRIGHT", "top right"],
                     ["right", "IDS_VP_ALIGN_RIGHT", "right"],
                     ["bottomright", "IDS_VP_ALIGN_BOTTOMRIGHT", "bottom right"],
                     ["bottom", "IDS_VP_ALIGN_BOTTOM", "bottom"],
                     ["bottomleft", "IDS_VP_ALIGN_BOTTOMLEFT", "bottom left"],
                     ["left", "IDS_VP_ALIGN_LEFT", "left"]],
    "FRONT_BACK": [["front", "IDS_VP_FRONT", "front"], ["back", "IDS_VP_BACK", "back"]],
    "FORWARD_BACKWARD": [["forward", "IDS_VP_FORWARD", "forward"], ["backward", "IDS_VP_BACKWARD", "backward"]],
    "NUMBER_NAME": [["number", "IDS_VP_COSTUME_NUMBER", "number"], ["name", "IDS_VP_COSTUME_NAME", "name"],
                    ["rolename", "IDS_VP_ROLE_NAME", "object name"]],
    "STOP_OPTION": [["all", "IDS_VP_STOP_ALL_OPTION", "all"], ["this", "IDS_VP_STOP_THIS", "this script"],
                    ["other", "IDS_VP_STOP_OTHER", "other scripts of this object"]],
    "DRAG_MODE": [["draggable", "IDS_VP_DRAGGABLE", "draggable"],
                  ["not draggable", "IDS_VP_NOT_DRAGGABLE", "not draggable"]],
    "TIMER_OPER": [["start", "IDS_VP_TIMER_START", "start"], ["stop", "IDS_VP_TIMER_STOP", "stop"],
                   ["reset", "IDS_VP_TIMER_RESET", "reset"]],
    "VISIBLE": [["true", "IDS_VP_SHOW", "show"], ["false", "IDS_VP_HIDE", "hide"]],
    "CURRENTMENU": [["year", "IDS_VP_YEAR", "year"], ["month", "IDS_VP_MONTH", "month"],
                    ["date", "IDS_VP_DATE", "date"], ["dayofweek", "IDS_VP_DAY_OF_WEEK", "day of week"],
                    ["hour", "IDS_VP_HOUR", "hour"], ["minute", "IDS_VP_MINUTE", "minute"],
                    ["second", "IDS_VP_SECOND", "second"]],
    "OPERATOR": [["abs", "", "abs"], ["floor", "", "floor"], ["ceiling", "", "ceiling"], ["sqrt", "", "sqrt"],
                 ["sin", "", "sin"], ["cos", "", "cos"], ["tan", "", "tan"], ["asin", "", "asin"],
                 ["acos", "", "acos"], ["atan", "", "atan"], ["ln", "", "ln"], ["log", "", "log"],
                 ["e^", "", "e ^"], ["10^", "", "10 ^"]],
    "colorParam": [["color", "IDS_VP_PEN_COLOR", "colour"], ["saturation", "IDS_VP_PEN_SATURATION", "saturation"],
                   ["brightness", "IDS_VP_PEN_BRIGHTNESS", "brightness"],
                   ["transparency", "IDS_VP_PEN_TRANSPARENCY", "transparency"]],
    "PEN_TYPE": [["normal", "IDS_VP_PEN_NORMAL", "normal"], ["pencil", "IDS_VP_PEN_PENCIL", "pencil"],
                 ["marker", "IDS_VP_PEN_MARKER", "marker"], ["spray", "IDS_VP_PEN_SPRAY", "spray"]],
    "VIDEO_RATE": [["0.5X", "", "0.5X"], ["0.75X", "", "0.75X"], ["1X", "", "1X"], ["1.25X", "", "1.25X"],
                   ["1.5X", "", "1.5X"], ["2X", "", "2X"]],
    "DRUM": numbered(["Snare drum", "Bass drum", "Side stick", "Crash cymbal", "Open hi-hat", "Closed hi-hat",
                      "Tambourine", "Hand clap", "Claves", "Wood block", "Cowbell", "Triangle", "Bongo", "Conga",
                      "Cabasa", "Guiro", "Vibraslap", "Cuica"]),
    "INSTRUMENT": numbered(["Piano", "Electric piano", "Organ", "Guitar", "Electric guitar", "Bass", "Pizzicato",
                            "Cello", "Trombone", "Clarinet", "Saxophone", "Flute", "Wooden flute", "Bassoon",
                            "Choir", "Vibraphone", "Music box", "Steel drum", "Marimba", "Synth lead",
                            "Synth pad"]),
    "LANGUAGE": codes("en cn cht ja ko fr de es it pt ru ar nl sv da fi no pl cs el tr th vi id he hu ro uk")
}

function numbered(names) {
    var out = []
    for (var i = 0; i < names.length; ++i) out.push([String(i + 1), "", (i + 1) + " " + names[i]])
    return out
}
function codes(list) {
    var out = []
    var all = list.split(" ")
    for (var i = 0; i < all.length; ++i) out.push([all[i], "IDS_VP_LANG_" + all[i].toUpperCase(), all[i]])
    return out
}

// The key menu: the keys the engine knows by name, "any" and the letters and digits.
var keyNames = { "space": "space", "left": "left arrow", "right": "right arrow", "up": "up arrow",
                 "down": "down arrow", "any": "any" }
function keyMenu() {
    var out = []
    var first = ["space", "up", "down", "left", "right", "any"]
    for (var i = 0; i < first.length; ++i) out.push({ value: first[i], text: keyNames[first[i]] })
    for (var c = 0; c < 26; ++c) out.push({ value: String.fromCharCode(97 + c), text: String.fromCharCode(97 + c) })
    for (var d = 0; d < 10; ++d) out.push({ value: String(d), text: String(d) })
    return out
}

// The engine's special choices, by value: [text key, text]; object menus start with some of them.
var specials = {
    "_random_": ["IDS_VP_RANDOM_POSITION", "random position"],
    "_mouse_": ["IDS_VP_MOUSE_POINTER", "mouse-pointer"],
    "_edge_": ["IDS_VP_EDGE", "edge"],
    "_myself_": ["IDS_VP_MYSELF", "myself"],
    "_stage_": ["IDS_VP_STAGE", "stage"]
}
// Which specials an object menu starts with, by field name.
var objectMenus = {
    "TO": ["_random_", "_mouse_"],
    "TOWARDS": ["_mouse_"],
    "TOUCHINGOBJECTMENU": ["_mouse_", "_edge_"],
    "DISTANCETOMENU": ["_mouse_"],
    "CLONE_OPTION": ["_myself_"]
}

// The object names the last menu source gave, by GUID: the fields show a
// name, never the GUID they hold.
var objectNames = {}

function tr(translate, key, text) { return translate && key !== "" ? translate(key, text) : text }

// Inputs that name an object by its GUID and choose it from the same list
// (the speaker of a new dialog); they keep their value in "inputs".
var objectInputs = { "WHO": true }
function choosesInput(slot) { return objectInputs[slot] === true }

// Whether the field `slot` chooses from a menu (variables and lists have their own).
function hasMenu(slot) {
    return fixed[slot] !== undefined || objectMenus[slot] !== undefined || slot === "KEY_OPTION"
        || slot === "COSTUME" || slot === "SOUND_MENU" || slot === "VIDEO_MENU" || choosesInput(slot)
}

// The choices of the field `slot`: [{value, text}], or null when it has no menu.
// `source`: {objects: [{guid, name}], costumes: [names], sounds: {guid: name},
// videos: {guid: name}, translate: function(key, text)}.
function menu(slot, source) {
    source = source || {}
    var translate = source.translate
    var out = []
    var i
    if (fixed[slot]) {
        var rows = fixed[slot]
        for (i = 0; i < rows.length; ++i) out.push({ value: rows[i][0], text: tr(translate, rows[i][1], rows[i][2]) })
        return out
    }
    if (slot === "KEY_OPTION")
        return keyMenu()
    if (objectMenus[slot] || choosesInput(slot)) {
        var first = objectMenus[slot] || []
        for (i = 0; i < first.length; ++i) {
            var special = specials[first[i]]
            out.push({ value: first[i], text: tr(translate, special[0], special[1]) })
        }
        var objects = source.objects || []
        for (i = 0; i < objects.length; ++i) out.push({ value: String(objects[i].guid), text: String(objects[i].name) })
        return out
    }
    if (slot === "COSTUME") {
        var costumes = source.costumes || []
        for (i = 0; i < costumes.length; ++i) out.push({ value: String(costumes[i]), text: String(costumes[i]) })
        return out
    }
    if (slot === "SOUND_MENU" || slot === "VIDEO_MENU") {
        var named = (slot === "SOUND_MENU" ? source.sounds : source.videos) || {}
        for (var guid in named) out.push({ value: guid, text: String(named[guid]) !== "" ? String(named[guid]) : guid })
        return out
    }
    return null
}

// Remembers the names of the menu source's objects, sounds and videos.
function learnNames(source) {
    var names = {}
    var objects = source && source.objects ? source.objects : []
    for (var i = 0; i < objects.length; ++i) names[String(objects[i].guid)] = String(objects[i].name)
    var lists = source ? [source.sounds || {}, source.videos || {}] : []
    for (var j = 0; j < lists.length; ++j) {
        for (var guid in lists[j]) {
            if (String(lists[j][guid]) !== "") names[guid] = String(lists[j][guid])
        }
    }
    objectNames = names
}

// The text a field shows for `value`: the menu's text, an object's name, or
// the value itself.
function textOf(slot, value, translate) {
    value = String(value)
    if (specials[value])
        return tr(translate, specials[value][0], specials[value][1])
    if (slot === "KEY_OPTION" && keyNames[value])
        return keyNames[value]
    var rows = fixed[slot]
    if (rows) {
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i][0] === value) return tr(translate, rows[i][1], rows[i][2])
        }
    }
    if (objectNames[value] !== undefined)
        return objectNames[value]
    return value
}
