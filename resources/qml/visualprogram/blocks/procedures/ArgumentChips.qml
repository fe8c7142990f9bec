import QtQuick 2.15
import Velmora.Ui 1.0
import com.kestrova.CVPBlock 1.0
import "../BlockRecords.js" as Records
import "CustomBlocks.js" as Custom

// The inputs of the code area's custom-block definitions, drawn in their
// definitions' slots as argument reporters. Dragging one out makes a copy
// (a new argument reporter of that input) that goes into a slot of the
// definition's own script. The chips live here, not in the block items, so
// that a drag keeps its press while the code area redraws its blocks.
Item {
    id: chips

    // The code area (CodeTabContent): its records, layout and drags.
    property var host: null
    // The definitions' ids, replaced only when they change.
    property var definitions: []

    function refresh() {
        var found = []
        var byId = host ? host.byId : {}
        for (var id in byId) {
            if (Custom.isDefinition(byId[id]))
                found.push(id)
        }
        found.sort()
        if (found.join(",") !== definitions.join(","))
            definitions = found
    }
    Component.onCompleted: refresh()
    Connections {
        target: chips.host
        function onIdsChanged() { chips.refresh() }
        function onByIdChanged() { chips.refresh() }
    }

    Repeater {
        // A count, so that the chips stay while the same definitions are shown.
        model: chips.definitions.length
        delegate: Item {
            id: definition
            required property int index
            readonly property string definitionId: chips.definitions[index] || ""
            readonly property var record: chips.host && chips.host.byId[definitionId] ? chips.host.byId[definitionId] : ({})
            readonly property var g: chips.host ? chips.host.placed(definitionId) : ({})
            readonly property var inputs: Custom.inputsOf(record)

            Repeater {
                model: definition.inputs.length
                delegate: Item {
                    id: chip
                    required property int index
                    readonly property var item: definition.inputs[index] || ({})
                    readonly property var part: {
                        var parts = definition.g.parts || []
                        for (var i = 0; i < parts.length; ++i) {
                            if (parts[i].slot === Custom.slotName(index))
                                return parts[i]
                        }
                        return ({})
                    }
                    readonly property real rowHeight: definition.g.row !== undefined ? definition.g.row : Theme.h(40)
                    // What the code area's drag reads of a palette block.
                    readonly property bool inPalette: true
                    property var record: ({})
                    property point pressAt: Qt.point(0, 0)
                    property bool dragging: false

                    objectName: "argument_" + definition.definitionId + "_" + index
                    visible: part.x !== undefined
                    x: (definition.g.x || 0) + (part.x || 0)
                    y: (definition.g.y || 0) + (definition.g.labelY || 0) + (rowHeight - height) / 2
                    width: part.w || 0
                    height: rowHeight * 0.7
                    Accessible.role: Accessible.Button
                    Accessible.name: String(item.name || "")

                    CVPBlock {
                        id: outline
                        anchors.fill: parent
                        blockType: chip.item.type === Custom.typeBool ? 11 : 12
                        cornerRadius: 5 * Theme.wr
                        penWidth: 2 * Theme.wr
                        bgColor: Records.colourOf("procedures_call")
                    }
                    Text {
                        anchors.centerIn: parent
                        text: String(chip.item.name || "")
                        color: Theme.colors.mainText
                        font.pixelSize: Theme.fontBody * 0.8
                    }
                    MouseArea {
                        anchors.fill: parent
                        containmentMask: outline
                        preventStealing: true
                        onPressed: function(mouse) {
                            chip.pressAt = chip.mapToItem(null, mouse.x, mouse.y)
                            chip.dragging = false
                        }
                        onPositionChanged: function(mouse) {
                            var host = chips.host
                            if (!host)
                                return
                            var now = chip.mapToItem(null, mouse.x, mouse.y)
                            var dx = now.x - chip.pressAt.x
                            var dy = now.y - chip.pressAt.y
                            if (!chip.dragging && Math.abs(dx) + Math.abs(dy) >= 2) {
                                // A free reporter until it is dropped into a slot.
                                var reporter = Custom.reporterOf(definition.record, chip.item, 0, 0)
                                reporter.parent = ""
                                chip.record = reporter
                                chip.dragging = host.beginDrag(chip, chip.pressAt)
                            }
                            if (chip.dragging)
                                host.dragBy(dx, dy)
                        }
                        onReleased: {
                            if (chip.dragging && chips.host)
                                chips.host.endDrag()
                            chip.dragging = false
                        }
                    }
                }
            }
        }
    }
}
