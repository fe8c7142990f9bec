import QtQuick 2.15
import QtTest 1.15
import "../../resources/qml/visualprogram/blocks/BlockRecords.js" as Records
import "../../resources/qml/visualprogram/blocks/FieldMenus.js" as FieldMenus

// The menus of the blocks' fields: what they offer and what they write.
TestCase {
    name: "FieldMenus"

    readonly property var source: ({
        objects: [{ guid: "0a1b2c3d-0000-4000-8000-00000000000a", name: "Cat" },
                  { guid: "0a1b2c3d-0000-4000-8000-00000000000b", name: "" }],
        costumes: ["run", "jump"],
        sounds: { "0a1b2c3d-0000-4000-8000-0000000000c1": "Meow" },
        videos: {}
    })

    function values(menu) {
        var out = []
        for (var i = 0; i < menu.length; ++i) out.push(menu[i].value)
        return out
    }

    // Every block's first choice is one its menu offers, so a block taken from
    // the palette holds a value the engine reads.
    function test_firstChoicesAreOnTheirMenus() {
        var checked = 0
        for (var opcode in Records.table) {
            var fields = Records.kindOf(opcode).fields
            for (var slot in fields) {
                var menu = FieldMenus.menu(slot, source)
                if (!menu || slot === "COSTUME" || slot === "SOUND_MENU" || slot === "VIDEO_MENU")
                    continue
                verify(values(menu).indexOf(fields[slot]) >= 0, opcode + " " + slot + " starts with " + fields[slot])
                ++checked
            }
        }
        verify(checked > 20)
    }

    // The values are the ones the engine compares against.
    function test_valuesTheEngineReads_data() {
        return [
            { tag: "go to", slot: "TO", expected: ["_random_", "_mouse_", source.objects[0].guid, source.objects[1].guid] },
            { tag: "point towards", slot: "TOWARDS", expected: ["_mouse_", source.objects[0].guid, source.objects[1].guid] },
            { tag: "touching", slot: "TOUCHINGOBJECTMENU", expected: ["_mouse_", "_edge_", source.objects[0].guid, source.objects[1].guid] },
            { tag: "clone", slot: "CLONE_OPTION", expected: ["_myself_", source.objects[0].guid, source.objects[1].guid] },
            { tag: "stop", slot: "STOP_OPTION", expected: ["all", "this", "other"] },
            { tag: "rotation style", slot: "STYLE", expected: ["left-right", "don't rotate", "all around"] },
            { tag: "current", slot: "CURRENTMENU", expected: ["year", "month", "date", "dayofweek", "hour", "minute", "second"] },
            { tag: "timer shown", slot: "VISIBLE", expected: ["true", "false"] },
            { tag: "chosen option", slot: "OPTION_TYPE", expected: ["_content_", "_count_"] },
            { tag: "costume", slot: "COSTUME", expected: ["run", "jump"] },
            { tag: "sound", slot: "SOUND_MENU", expected: ["0a1b2c3d-0000-4000-8000-0000000000c1"] },
            { tag: "no video", slot: "VIDEO_MENU", expected: [] }
        ]
    }
    function test_valuesTheEngineReads(data) {
        compare(values(FieldMenus.menu(data.slot, source)), data.expected)
    }

    function test_keyMenu() {
        var keys = values(FieldMenus.menu("KEY_OPTION", source))
        compare(keys.length, 6 + 26 + 10)
        compare(keys.slice(0, 6), ["space", "up", "down", "left", "right", "any"])
        verify(keys.indexOf("z") >= 0 && keys.indexOf("0") >= 0 && keys.indexOf("9") >= 0)
        compare(FieldMenus.textOf("KEY_OPTION", "left"), "left arrow")
    }

    // Fields without a menu of their own, and variables and lists (chosen
    // elsewhere), have none here.
    function test_fieldsWithoutMenu() {
        compare(FieldMenus.menu("VARIABLE", source), null)
        compare(FieldMenus.menu("BROADCAST_OPTION", source), null)
        verify(!FieldMenus.hasMenu("LIST"))
        verify(FieldMenus.hasMenu("TO") && FieldMenus.hasMenu("COSTUME") && FieldMenus.hasMenu("KEY_OPTION"))
    }

    // A field holding an object's GUID shows the object's name; the pen's colour
    // parameter is a field of its own beside the amount.
    function test_labelsShowNames() {
        FieldMenus.learnNames(source)
        var go = Records.newBlock("motion_goto", "", 0, 0)
        go.fields.TO.value = source.objects[0].guid
        compare(Records.labelText(go, null), "go to Cat")
        go.fields.TO.value = "_mouse_"
        compare(Records.labelText(go, null), "go to mouse-pointer")
        var stop = Records.newBlock("control_stop", "", 0, 0)
        stop.fields.STOP_OPTION.value = "this"
        compare(Records.labelText(stop, null), "stop this script")
        var pen = Records.newBlock("pen_changePenColorParamBy", "", 0, 0)
        compare(pen.fields.colorParam.value, "color")
        compare(pen.inputs.COLOR_PARAM.value, "10")
        compare(Records.labelText(pen, null), "change pen colour by (10)")
        // The speaker of a new dialog is an input naming an object.
        verify(FieldMenus.choosesInput("WHO") && !FieldMenus.choosesInput("TO"))
        compare(values(FieldMenus.menu("WHO", source)), [source.objects[0].guid, source.objects[1].guid])
        var dialog = Records.newBlock("looks_newdialog", "", 0, 0)
        dialog.inputs.WHO.value = source.objects[0].guid
        compare(Records.labelText(dialog, null), "new dialog (Cat) says (Hello!)")
        var rate = Records.newBlock("video_playback_rate", "", 0, 0)
        compare(rate.fields.VIDEO_RATE.value, "1X")
        verify(rate.inputs.VIDEO_RATE === undefined)
    }
}
