import QtQuick 2.15
import QtTest 1.15
import "../../resources/qml/visualprogram/blocks/BlockRecords.js" as Records

// The script that turns block items into block records and back.
TestCase {
    name: "BlockRecords"

    // The keys every record the panel writes carries.
    readonly property var recordKeys: ["id", "opcode", "next", "parent", "inputs", "fields", "topLevel",
                                       "roleid", "x", "y", "z", "blockType", "buckBlock", "hasNote",
                                       "extra_type", "disabled", "unavailable"]

    function byIdOf(list) {
        var byId = {}
        for (var i = 0; i < list.length; ++i) byId[list[i].id] = list[i]
        return byId
    }

    function test_newBlockIsACompleteRecord_data() {
        return [
            { tag: "stack", opcode: "motion_movesteps", shape: 0, buck: true, input: "STEPS" },
            { tag: "hat", opcode: "event_whenflagclicked", shape: 1, buck: true, input: "" },
            { tag: "two mouths", opcode: "control_if_else", shape: 4, buck: true, input: "SUBSTACK2" },
            { tag: "reporter", opcode: "operator_add", shape: 12, buck: false, input: "NUM2" },
            { tag: "unknown kind", opcode: "sound_play", shape: 0, buck: true, input: "" }
        ]
    }
    function test_newBlockIsACompleteRecord(data) {
        var role = Records.newGuid()
        var record = Records.newBlock(data.opcode, role, 12.5, 40)
        for (var i = 0; i < recordKeys.length; ++i)
            verify(record.hasOwnProperty(recordKeys[i]), recordKeys[i])
        verify(Records.isGuid(record.id))
        compare(record.blockType, data.shape)
        compare(record.buckBlock, data.buck)
        compare(record.roleid, role)
        compare(record.x, "12.5")
        compare(record.w !== undefined, data.buck)
        if (data.input !== "")
            compare(record.inputs[data.input].extern, "")
    }

    function test_recordsSurviveTheRoundTrip() {
        var hat = Records.newBlock("event_whenflagclicked", "", 10, 10)
        var loop = Records.newBlock("control_repeat", "", 300, 300)
        var move = Records.newBlock("motion_movesteps", "", 500, 500)
        var byId = byIdOf([hat, loop, move])
        Records.attach(byId, loop.id, hat.id, Records.AttachBelow)
        Records.attach(byId, move.id, loop.id, Records.AttachMouth1)
        Records.applyGeometry(byId, Records.layout(byId, Records.metrics(1, 1, 30, 8)))
        // Through the controller's JSON texts and back: every key and value kept.
        var texts = []
        for (var id in byId) texts.push(JSON.stringify(byId[id]))
        var back = Records.parseRecords(texts)
        for (var key in byId) compare(back[key], byId[key])
        compare(back[hat.id].next, loop.id)
        compare(back[loop.id].inputs.SUBSTACK.extern, move.id)
        compare(back[move.id].parent, loop.id)
        verify(!back[move.id].topLevel)
        // Laid out: the mouth's block sits inside the loop, the loop below the hat.
        compare(Number(back[move.id].x), 10 + 16)
        verify(Number(back[loop.id].y) > Number(back[hat.id].y))
        compare(back[loop.id].embraceTopHeight, "30")
    }

    function test_attachAndDetach_data() {
        return [
            { tag: "below a block with a successor", code: Records.AttachBelow },
            { tag: "into the first mouth", code: Records.AttachMouth1 },
            { tag: "into the second mouth", code: Records.AttachMouth2 }
        ]
    }
    function test_attachAndDetach(data) {
        var target = Records.newBlock("control_if_else", "", 0, 0)
        var old = Records.newBlock("motion_turnright", "", 0, 0)
        var moved = Records.newBlock("motion_movesteps", "", 0, 0)
        var byId = byIdOf([target, old, moved])
        var slot = data.code === Records.AttachBelow ? null
                 : data.code === Records.AttachMouth1 ? "SUBSTACK" : "SUBSTACK2"
        if (slot) target.inputs[slot].extern = old.id
        else target.next = old.id
        old.parent = target.id
        old.topLevel = false
        verify(Records.attach(byId, moved.id, target.id, data.code).length > 0)
        compare(slot ? target.inputs[slot].extern : target.next, moved.id)
        compare(moved.next, old.id)
        compare(old.parent, moved.id)
        // Taking it out again closes nothing over: its successor goes with it.
        Records.detach(byId, moved.id)
        compare(slot ? target.inputs[slot].extern : target.next, "")
        verify(moved.topLevel)
        compare(Records.carried(byId, moved.id), [moved.id, old.id])
    }

    // A free block let go over a mouth it did not go into is put beside the
    // wrapping block; one clear of the mouth stays where it was let go.
    function test_clearOfMouths_data() {
        // dx, dy: its corner from the repeat's top-left; "mouth": from the mouth's top.
        return [
            { tag: "corner in the mouth", dx: 20, dy: 2, fromMouth: true, moved: "right" },
            { tag: "corner on the left arm", dx: 5, dy: 0, fromMouth: true, moved: "right" },
            { tag: "from the left, over the mouth", dx: -80, dy: 2, fromMouth: true, moved: "left" },
            { tag: "no room on the left", dx: -80, dy: 2, fromMouth: true, moved: "right", atLeftEdge: true },
            { tag: "on the top row, above the mouth", dx: 20, dy: -35, fromMouth: true, moved: "" },
            { tag: "below the repeat", dx: 20, dy: 80, fromMouth: false, moved: "" },
            { tag: "the repeat itself is dragged", dx: 20, dy: 2, fromMouth: true, moved: "", skipped: true }
        ]
    }
    function test_clearOfMouths(data) {
        var left = data.atLeftEdge ? 50 : 300
        var loop = Records.newBlock("control_repeat", "", left, 100)
        var byId = byIdOf([loop])
        var m = Records.metrics(1, 1, 30, 8)
        var g = Records.layout(byId, m)[loop.id]
        var w = 100, h = 35
        var x = g.x + data.dx
        var y = g.y + data.dy + (data.fromMouth ? g.top : 0)
        var skip = {}
        if (data.skipped) skip[loop.id] = true
        var placed = Records.clearOfMouths(byId, { [loop.id]: g }, skip, x, y, w, h, m)
        compare(placed, data.moved === "right" ? g.x + g.w + m.pad : data.moved === "left" ? g.x - w - m.pad : x)
    }

    function test_badInputIsSkipped() {
        var back = Records.parseRecords(["{broken", "{\"opcode\":\"x\"}", "{\"id\":\"a\",\"opcode\":\"y\"}"])
        compare(Object.keys(back), ["a"])
        verify(!Records.isGuid("00000000-0000-4000-8000-00000000000A"))
        compare(Records.attach({}, "a", "b", Records.AttachBelow), [])
    }

    function test_scaleIsHeld_data() {
        return [
            { tag: "down at 0.5", scale: 0.5, up: false, result: 0.5 },
            { tag: "up at 2.0", scale: 2.0, up: true, result: 2.0 },
            { tag: "up from 1.0", scale: 1.0, up: true, result: 1.1 },
            { tag: "down from 0.6", scale: 0.6, up: false, result: 0.5 }
        ]
    }
    function test_scaleIsHeld(data) {
        compare(Records.stepScale(data.scale, data.up), data.result)
    }

    // Every block the palette offers shows a text of its own, not its opcode.
    readonly property var paletteOpcodes: ["motion_movesteps", "motion_turnleft", "motion_turnright", "motion_goto", "motion_gotoxy", "motion_glideto", "motion_glidesecstoxy", "motion_pointindirection", "motion_pointtowards", "motion_changexby", "motion_setx", "motion_changeyby", "motion_sety", "motion_ifonedgebounce", "motion_setrotationstyle", "motion_startanimated", "motion_stopanimated", "motion_xposition", "motion_yposition", "motion_direction", "looks_newdialog", "looks_askandwait", "looks_textanswer", "looks_askandchoose", "looks_optionanswer", "looks_sayforsecs", "looks_say", "looks_thinkforsecs", "looks_think", "looks_hide_saythink", "looks_switchcostumeto", "looks_nextcostume", "looks_prevcostume", "looks_switchcostumetoindex", "looks_fadeinsec", "looks_fadeoutsec", "looks_resizemode", "looks_resizealign", "looks_changewidthby", "looks_setwidthto", "looks_changeheightby", "looks_setheightto", "looks_show", "looks_hide", "looks_gotofrontback", "looks_goforwardbackwardlayers", "looks_width", "looks_height", "looks_costumenumbername", "sound_playuntildone", "sound_play", "sound_stop_one", "sound_stop_page", "sound_stop", "sound_changevolumeby", "sound_setvolumeto", "sound_volume", "event_whenflagclicked", "event_whenkeypressed", "event_whenthisspriteclicked", "event_whenbroadcastreceived", "event_broadcast", "event_broadcastandwait", "event_whenswitchpage", "event_switchpage", "control_wait", "control_repeat", "control_forever", "control_if", "control_if_else", "control_wait_until", "control_repeat_until", "control_stop", "control_start_as_clone", "control_create_clone_of", "control_delete_this_clone", "sensing_touchingobject", "sensing_touchingcolor", "sensing_coloristouchingcolor", "sensing_distanceto", "sensing_keypressed", "sensing_mousedown", "sensing_mousex", "sensing_mousey", "sensing_setdragmode", "sensing_timer", "sensing_timeroper", "sensing_timervisible", "sensing_current", "sensing_dayssince2000", "sensing_username", "operator_add", "operator_subtract", "operator_multiply", "operator_divide", "operator_random", "operator_gt", "operator_lt", "operator_equals", "operator_and", "operator_or", "operator_not", "operator_join", "operator_letter_of", "operator_length", "operator_contains", "operator_mod", "operator_round", "operator_mathop", "video_playuntildone", "video_play", "video_stop_one", "video_forwardbackward", "video_startatprogress", "video_stopatprogress", "video_playback_rate", "video_setvolumeto", "video_volume", "video_progress", "data_changevariableby", "data_setvariableto", "data_showvariable", "data_hidevariable", "list_addtolist", "list_deleteoflist", "list_deletealloflist", "list_insertatlist", "list_replaceitemoflist", "list_itemoflist", "list_itemnumoflist", "list_lengthoflist", "list_listcontainsitem", "list_showlist", "list_hidelist", "pen_clear", "pen_stamp", "pen_penDown", "pen_penUp", "pen_setPenColorToColor", "pen_changePenSizeBy", "pen_setPenSizeTo", "pen_setPenType", "pen_changePenColorParamBy", "pen_setPenColorParamTo", "music_playDrumForBeats", "music_restForBeats", "music_playNoteForBeats", "music_setInstrument", "music_setTempo", "music_changeTempo", "music_getTempo", "translate_getTranslate", "translate_getTranslateFrom", "ai_setcameramode", "asr_setfortime"]
    function test_paletteBlocksHaveTexts() {
        for (var i = 0; i < paletteOpcodes.length; ++i) {
            var opcode = paletteOpcodes[i]
            var text = Records.labelText(Records.newBlock(opcode, "", 0, 0))
            verify(text !== "" && text.indexOf(opcode) < 0, opcode + ": " + text)
            verify(Records.table[opcode] !== undefined, opcode)
        }
    }

    function test_reportersGoIntoSlots_data() {
        return [
            { tag: "number reporter into a value slot", target: "motion_movesteps", slot: "STEPS",
              moved: "operator_add", fits: true },
            { tag: "condition into a value slot", target: "motion_movesteps", slot: "STEPS",
              moved: "operator_lt", fits: true },
            { tag: "condition into a condition slot", target: "control_if", slot: "CONDITION",
              moved: "operator_lt", fits: true },
            { tag: "number reporter into a condition slot", target: "control_if", slot: "CONDITION",
              moved: "operator_add", fits: false },
            { tag: "stack block into a slot", target: "motion_movesteps", slot: "STEPS",
              moved: "motion_turnright", fits: false },
            { tag: "into a mouth", target: "control_repeat", slot: "SUBSTACK",
              moved: "operator_add", fits: false }
        ]
    }
    function test_reportersGoIntoSlots(data) {
        var target = Records.newBlock(data.target, "", 40, 40)
        var moved = Records.newBlock(data.moved, "", 400, 400)
        var byId = byIdOf([target, moved])
        var changed = Records.plug(byId, moved.id, target.id, data.slot)
        compare(changed.length > 0, data.fits)
        if (!data.fits) {
            compare(moved.parent, "")
            return
        }
        compare(target.inputs[data.slot].extern, moved.id)
        compare(moved.parent, target.id)
        verify(!moved.topLevel)
        // Laid out inside the slot, and carried with its block.
        var g = Records.layout(byId, Records.metrics(1, 1, 30, 8))
        var slot = null
        for (var i = 0; i < g[target.id].parts.length; ++i)
            if (g[target.id].parts[i].slot === data.slot) slot = g[target.id].parts[i]
        compare(slot.extern, moved.id)
        compare(g[moved.id].x, g[target.id].x + slot.x)
        verify(g[moved.id].y >= g[target.id].y && g[moved.id].y + g[moved.id].h <= g[target.id].y + g[target.id].h)
        compare(Records.carried(byId, target.id), [target.id, moved.id])
        // Found again by the point the drag tests.
        var hit = Records.slotAt(byId, g, {}, moved.blockType, g[moved.id].x + 2, g[moved.id].y + g[moved.id].h / 2)
        compare(hit.id, target.id)
        // Dragged out: the slot is empty again and keeps its typed value.
        Records.detach(byId, moved.id)
        compare(target.inputs[data.slot].extern, "")
        verify(moved.topLevel)
    }

    function test_nestedReportersAndTheDisplacedOne() {
        var move = Records.newBlock("motion_movesteps", "", 0, 0)
        var add = Records.newBlock("operator_add", "", 0, 0)
        var inner = Records.newBlock("operator_random", "", 0, 0)
        var other = Records.newBlock("motion_xposition", "", 0, 0)
        var byId = byIdOf([move, add, inner, other])
        verify(Records.plug(byId, add.id, move.id, "STEPS").length > 0)
        verify(Records.plug(byId, inner.id, add.id, "NUM1").length > 0)
        // A block never goes into a slot of a block it carries.
        compare(Records.plug(byId, add.id, inner.id, "FROM"), [])
        var g = Records.layout(byId, Records.metrics(1, 1, 30, 8))
        verify(g[inner.id].x > g[add.id].x && g[add.id].x > g[move.id].x)
        verify(g[add.id].w > g[inner.id].w)
        verify(g[inner.id].depth > g[add.id].depth)
        // The innermost slot is found first.
        var from = g[inner.id].parts.filter(function (p) { return p.slot === "FROM" })[0]
        var hit = Records.slotAt(byId, g, {}, 12, g[inner.id].x + from.x + 2, g[inner.id].y + g[inner.id].h / 2)
        compare(hit.id, inner.id)
        compare(hit.name, "FROM")
        // A second reporter into a taken slot: the first stands alone beside.
        var changed = Records.plug(byId, other.id, move.id, "STEPS")
        verify(changed.indexOf(add.id) >= 0)
        compare(move.inputs.STEPS.extern, other.id)
        compare(add.parent, "")
        verify(add.topLevel)
        compare(inner.parent, add.id)
        // Through the controller's texts and back, links kept.
        var texts = []
        for (var id in byId) texts.push(JSON.stringify(byId[id]))
        var back = Records.parseRecords(texts)
        compare(back[move.id].inputs.STEPS.extern, other.id)
        compare(back[add.id].inputs.NUM1.extern, inner.id)
        // Removing the block removes what sits in its slots.
        compare(Records.removeBlock(back, move.id).removed.sort(), [move.id, other.id].sort())
    }

    // The attribute items of a selected object become blocks whose inputs
    // carry the attribute's id, title and current value.
    function test_attributeBlocks_data() {
        return [
            { tag: "value", item: { id: "mass", title: "Mass", value: "3", opcode: "attr_setto" },
              slot: "VALUE", value: "3", text: "set Mass to (3)" },
            { tag: "colour", item: { id: "tint", title: "Tint", value: "#ff0000", opcode: "attr_setcolor" },
              slot: "COLOR", value: "#ff0000", text: "set Tint to colour (#ff0000)" },
            { tag: "switch", item: { id: "on", title: "", value: "1", opcode: "attr_setcombo",
                                     options: [{ label: "IDS_BTN_NO" }, { label: "IDS_BTN_YES" }] },
              slot: "COMBOVALUE", value: "1", text: "set on to (1)" },
            { tag: "choice by index", item: { id: "kind", title: "Kind", value: 1, opcode: "attr_setcombo",
                                              options: ["a", "b"] },
              slot: "COMBOVALUE", value: "b", text: "set Kind to (b)" }
        ]
    }
    function test_attributeBlocks(data) {
        var record = Records.attributeBlock(data.item, "role")
        compare(record.opcode, data.item.opcode)
        compare(record.inputs.ATTRID.value, data.item.id)
        compare(record.inputs[data.slot].value, data.value)
        compare(record.fields.TITLE, undefined)
        compare(Records.labelText(record), data.text)
        verify(Records.isGuid(record.id))
    }

    function test_menuChoicesShowNames() {
        var record = Records.newBlock("motion_goto", "", 0, 0)
        compare(record.fields.TO.value, "_random_")
        var g = Records.layout(byIdOf([record]), Records.metrics(1, 1, 30, 8))
        compare(g[record.id].parts[1].value, "random position")
    }

    function test_customBlockCall() {
        var definition = Records.newBlock("procedures_definition", "role", 20, 20)
        definition.arguments = [{ type: "label", name: "jump" },
                                { type: "bool", name: "high", "default": "false", argumentid: "a1" },
                                { type: "number", name: "by", "default": "", argumentid: "a2" }]
        var call = Records.callOf(definition)
        compare(call.proccode, definition.id)
        verify(call.extra_type)
        compare(call.arguments.length, 3)
        compare(call.inputs.arguments, [{ argumentid: "a1", blockid: "", value: "false" },
                                        { argumentid: "a2", blockid: "", value: "" }])
        // A slot for each input: a condition for the boolean one.
        compare(Records.labelText(call), "jump <> ()")
        // Carried and laid out like any stack block.
        var g = Records.layout(byIdOf([definition, call]), Records.metrics(1, 1, 30, 8))
        verify(g[call.id].w > 0)
        compare(Records.carried(byIdOf([call]), call.id), [call.id])
    }
}
