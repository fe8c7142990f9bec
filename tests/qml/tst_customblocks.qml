import QtQuick 2.15
import QtTest 1.15
import "../../resources/qml/visualprogram/blocks/BlockRecords.js" as Records
import "../../resources/qml/visualprogram/blocks/procedures/CustomBlocks.js" as Custom

// Custom blocks' records: the definition, its calls and argument reporters,
// in the stored form the controller keeps and the form the code area draws.
TestCase {
    name: "CustomBlocks"

    function byIdOf(list) {
        var byId = {}
        for (var i = 0; i < list.length; ++i) byId[list[i].id] = list[i]
        return byId
    }
    function texts(byId) {
        var out = []
        for (var id in byId) out.push(JSON.stringify(byId[id]))
        return out
    }
    // jump <high> (by): a definition with a label, a boolean and a value input.
    function makeDefinition() {
        return Custom.definitionOf([Custom.labelItem(" jump "), Custom.inputItem("bool", "high"),
                                    Custom.inputItem("number", "by")], true, "role", 20, 30)
    }

    function test_definitionRecord() {
        var definition = makeDefinition()
        compare(definition.opcode, "procedures_definition")
        compare(definition.blockType, 1)
        verify(definition.extra_type)
        verify(definition.norefresh)
        verify(definition.topLevel)
        compare(definition.x, "20")
        compare(definition.arguments.length, 3)
        compare(definition.arguments[0], { type: "label", name: "jump" })
        compare(definition.arguments[1].type, "bool")
        compare(definition.arguments[1]["default"], "false")
        compare(definition.arguments[2]["default"], "")
        verify(Records.isGuid(definition.arguments[1].argumentid))
        verify(definition.arguments[1].argumentid !== definition.arguments[2].argumentid)
    }

    function test_itemsMadeSound_data() {
        return [
            { tag: "not a list", items: null, out: [] },
            { tag: "non-objects dropped", items: [3, "x", null], out: [] },
            { tag: "names trimmed, no name empty", items: [{ type: "label", name: "  go " }, { type: "label" }],
              out: [{ type: "label", name: "go" }, { type: "label", name: "" }] },
            { tag: "id kept, default by type", items: [{ type: "bool", name: "b", argumentid: "a1", "default": "x" }],
              out: [{ type: "bool", name: "b", "default": "false", argumentid: "a1" }] },
            { tag: "text input keeps its type", items: [{ type: "text", name: "t", argumentid: "a2" }],
              out: [{ type: "text", name: "t", "default": "", argumentid: "a2" }] }
        ]
    }
    function test_itemsMadeSound(data) {
        compare(Custom.cleanItems(data.items), data.out)
    }

    function test_problems_data() {
        return [
            { tag: "no item", items: [], problem: "empty" },
            { tag: "unnamed input", items: [Custom.labelItem("go"), Custom.inputItem("number", " ")], problem: "name" },
            { tag: "inputs only", items: [Custom.inputItem("number", "n")], problem: "label" },
            { tag: "fine", items: [Custom.labelItem("go"), Custom.inputItem("bool", "b")], problem: "" }
        ]
    }
    function test_problems(data) {
        compare(Custom.problemOf(data.items), data.problem)
    }

    // The stored call of a definition, and back from the screen form.
    function test_callRoundTrip() {
        var definition = makeDefinition()
        var stored = Records.callOf(definition)
        compare(stored.proccode, definition.id)
        verify(stored.extra_type)
        compare(stored.blockType, 0)
        var ids = [definition.arguments[1].argumentid, definition.arguments[2].argumentid]
        compare(stored.inputs, { arguments: [{ argumentid: ids[0], blockid: "", value: "false" },
                                             { argumentid: ids[1], blockid: "", value: "" }] })

        var call = Custom.callOf(definition)
        compare(call.inputs, { ARG0: { value: "false", extern: "" }, ARG1: { value: "", extern: "" } })
        compare(Records.labelText(call), "jump <> ()")
        // A value typed into the second slot and a condition in the first.
        var cond = Records.newBlock("sensing_mousedown", "role", 0, 0)
        var byId = byIdOf([definition, call, cond])
        call.inputs.ARG1.value = "25"
        compare(Records.plug(byId, cond.id, call.id, "ARG0").length, 2)
        compare(Records.plug(byId, Records.newBlock("operator_add", "", 0, 0).id, call.id, "ARG0"), [])
        var back = Custom.toStored([call], byId)[0]
        compare(back.inputs, { arguments: [{ argumentid: ids[0], blockid: cond.id, value: "false" },
                                           { argumentid: ids[1], blockid: "", value: "25" }] })
        compare(call.inputs.ARG1.value, "25") // the screen form stays
        // And through the controller's texts again.
        var again = Custom.toScreen(Records.parseRecords([JSON.stringify(back), JSON.stringify(cond)]))
        compare(again[call.id].inputs, call.inputs)
        compare(Records.carried(again, call.id), [call.id, cond.id])
    }

    function test_definitionShowsItsInputs() {
        var definition = Custom.recordToScreen(makeDefinition())
        compare(definition.inputs, { ARG0: { value: "high", extern: "" }, ARG1: { value: "by", extern: "" } })
        compare(Records.labelText(definition), "define jump (high) (by)")
        var g = Records.layout(byIdOf([definition]), Records.metrics(1, 1, 30, 8))[definition.id]
        // The rounded hat needs no room above its label; its input slots hold its inputs' names.
        compare(g.labelY, 0)
        compare(g.parts[0].text, "define jump")
        compare(g.parts[1].slot, "ARG0")
        compare(g.parts[1].w, 4 * 8 + 12)
        // Nothing plugs into a definition's input.
        var reporter = Records.newBlock("operator_add", "", 0, 0)
        compare(Records.plug(byIdOf([definition, reporter]), reporter.id, definition.id, "ARG0"), [])
        compare(Custom.toStored([definition], {})[0].inputs, {})
    }

    // An argument reporter names its definition while stored, and hangs from
    // the block whose slot holds it on the screen.
    function test_argumentReporters() {
        var definition = makeDefinition()
        var wait = Records.newBlock("control_wait_until", "role", 0, 0)
        var other = Records.newBlock("event_whenflagclicked", "role", 300, 0)
        var move = Records.newBlock("motion_movesteps", "role", 300, 60)
        var byId = Custom.toScreen(byIdOf([definition, wait, other, move]))
        Records.attach(byId, wait.id, definition.id, Records.AttachBelow)
        Records.attach(byId, move.id, other.id, Records.AttachBelow)
        var high = Custom.reporterOf(definition, definition.arguments[1], 5, 5)
        var by = Custom.reporterOf(definition, definition.arguments[2], 5, 5)
        compare(high.opcode, "argument_reporter_boolean")
        compare(by.opcode, "argument_reporter_string_number")
        compare(high.parent, definition.id)
        compare(high.argumentid, definition.arguments[1].argumentid)
        verify(high.extra_type)
        compare(Records.labelText(by), "by")
        compare(Records.colourOf(high.opcode), Records.colourOf("procedures_definition"))
        high.parent = ""
        by.parent = ""
        byId[high.id] = high
        byId[by.id] = by
        // Into the definition's own script only.
        verify(Custom.fits(byId, high, wait.id))
        verify(!Custom.fits(byId, by, move.id))
        verify(Custom.fits(byId, move, move.id))
        compare(Records.plug(byId, high.id, wait.id, "CONDITION").length, 2)

        var stored = Custom.toStored(Records.recordsOf(byId, [high.id, by.id]), byId)
        compare(stored[0].parent, definition.id)
        verify(!stored[0].topLevel)
        compare(stored[1].parent, definition.id)
        verify(stored[1].topLevel)
        // Loaded again: the plugged one hangs from the wait block, the other stands alone.
        var all = Custom.toStored(Records.recordsOf(byId, Object.keys(byId)), byId)
        var again = Custom.toScreen(Records.parseRecords(all.map(function (r) { return JSON.stringify(r) })))
        compare(again[high.id].parent, wait.id)
        compare(again[by.id].parent, "")
        verify(again[by.id].topLevel)
        compare(Records.rootOf(again, high.id), definition.id)
        // Taken out of its slot, it frees the slot.
        Records.detach(again, high.id)
        compare(again[wait.id].inputs.CONDITION.extern, "")
        // Stored in the report that deletes its definition, it still names the
        // definition, so that the controller removes it with the definition.
        delete again[definition.id]
        var orphan = Custom.toStored([again[by.id]], again)[0]
        compare(orphan.parent, definition.id)
        compare(orphan._definition, undefined)
    }
}
