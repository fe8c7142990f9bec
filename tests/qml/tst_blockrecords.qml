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
}
