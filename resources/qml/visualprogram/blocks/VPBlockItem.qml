import QtQuick 2.15
import Velmora.Ui 1.0
import com.kestrova.CVPBlock 1.0
import "BlockRecords.js" as Records
import "FieldMenus.js" as FieldMenus

// One block of the code area or of the palette: its outline, its label, and
// the press, drag and release that the code area turns into edits. Presses
// count only inside the outline.
Item {
    id: block

    // The block's record (a palette block: a template record).
    property var record: ({})
    // Its laid-out geometry {x, y, w, h, top, second, bottom}.
    property var geometry: ({})
    // The code area that carries out drags (see CodeTabContent).
    property var host: null
    property bool inPalette: false
    property bool selected: false
    property bool highlighted: false
    property point pressAt: Qt.point(0, 0)
    property bool dragging: false

    readonly property int shape: record.blockType !== undefined ? record.blockType : 0
    // Broadcast and receive blocks choose a message from a menu.
    readonly property bool hasMessage: !!(record.fields && record.fields.BROADCAST_OPTION)
    readonly property var messages: hasMessage && host ? host.messageItems : []

    x: geometry.x !== undefined ? geometry.x : 0
    // A palette row is placed by its list: a new template record (the
    // position blocks follow the selected object) must not move it to the top.
    Binding {
        target: block
        property: "y"
        when: !block.inPalette
        value: block.geometry.y !== undefined ? block.geometry.y : 0
    }
    width: geometry.w !== undefined ? geometry.w : Theme.w(120)
    height: geometry.h !== undefined ? geometry.h : Theme.h(40)
    opacity: record.unavailable ? 0.4 : 1

    Accessible.role: Accessible.Button
    Accessible.name: label.text

    CVPBlock {
        id: outline
        objectName: "outline"
        anchors.fill: parent
        blockType: block.shape
        cornerRadius: 5 * Theme.wr
        penWidth: 2 * Theme.wr
        buckleDeep: 5 * Theme.hr
        embraceLeftWidth: 16 * Theme.wr
        embraceTopHeight: block.geometry.top !== undefined ? block.geometry.top : 0
        embraceBottomHeight: block.geometry.bottom !== undefined ? block.geometry.bottom : 0
        embraceSecondHeight: block.geometry.second !== undefined ? block.geometry.second : 0
        bgColor: block.host ? block.host.colourOf(block.record.opcode) : Theme.colors.btnPrimaryNormal
        blockHighLight: block.highlighted || block.selected
        blockEnabled: !block.record.disabled
        // A custom block's definition has the rounded hat.
        extraType: block.record.opcode === "procedures_definition"
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        containmentMask: outline
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        preventStealing: true
        onPressed: function(mouse) {
            if (mouse.button === Qt.RightButton) {
                if (block.host && !block.inPalette)
                    block.host.openBlockMenu(block.record.id, block.mapToItem(null, mouse.x, mouse.y))
                return
            }
            block.pressAt = block.mapToItem(null, mouse.x, mouse.y)
            block.dragging = false
        }
        onPositionChanged: function(mouse) {
            if (!block.host || !(mouse.buttons & Qt.LeftButton))
                return
            var now = block.mapToItem(null, mouse.x, mouse.y)
            var dx = now.x - block.pressAt.x
            var dy = now.y - block.pressAt.y
            if (!block.dragging && Math.abs(dx) + Math.abs(dy) >= 2)
                block.dragging = block.host.beginDrag(block, block.pressAt)
            if (block.dragging)
                block.host.dragBy(dx, dy)
        }
        onReleased: function(mouse) {
            if (!block.host || mouse.button !== Qt.LeftButton)
                return
            if (block.dragging)
                block.host.endDrag()
            else if (!block.inPalette)
                block.host.select(block.record.id)
            block.dragging = false
        }
        onDoubleClicked: function(mouse) {
            if (mouse.button === Qt.LeftButton && block.host && !block.inPalette)
                block.host.runAlone(block.record.id)
        }
    }

    // The label: its words, the typed values of its slots, the choices of its
    // fields; a slot that holds a reporter is left to that reporter's item.
    readonly property string labelText: Records.labelText(block.record, function(key, fallback) { return Tr.s(key, fallback) })
    readonly property real rowHeight: block.geometry.row !== undefined ? block.geometry.row : block.height
    readonly property real labelY: block.geometry.labelY !== undefined ? block.geometry.labelY : 0

    Item {
        id: label
        objectName: "label"
        property alias text: block.labelText
        y: block.labelY
        width: block.width
        height: block.rowHeight
        Repeater {
            model: block.geometry.parts || []
            delegate: Item {
                id: piece
                required property var modelData
                readonly property bool isSlot: !!modelData.slot
                readonly property bool plugged: !!modelData.extern
                x: modelData.x
                width: modelData.w
                height: label.height
                // A definition's inputs are drawn as argument reporters (ArgumentChips).
                visible: !plugged && !(piece.isSlot && block.record.opcode === "procedures_definition")
                Text {
                    visible: !piece.isSlot
                    anchors.verticalCenter: parent.verticalCenter
                    text: piece.modelData.text || ""
                    color: Theme.colors.mainText
                    font.pixelSize: Theme.fontBody * 0.85
                }
                Rectangle {
                    id: slotBox
                    objectName: "slot_" + (piece.modelData.slot || "")
                    visible: piece.isSlot
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: label.height * 0.7
                    radius: piece.modelData.kind === "condition" ? 2 : height / 2
                    color: piece.modelData.kind === "condition" ? Qt.darker(outline.bgColor, 1.4)
                         : piece.modelData.kind === "field" ? Qt.darker(outline.bgColor, 1.15) : "white"
                    border.color: block.host && block.host.slotHitId === block.record.id
                                  && block.host.slotHitName === piece.modelData.slot ? "white" : "transparent"
                    border.width: 2
                    TextInput {
                        objectName: "slotInput"
                        anchors.fill: parent
                        anchors.leftMargin: Theme.px(4)
                        anchors.rightMargin: Theme.px(4)
                        visible: piece.modelData.kind === "value" && !FieldMenus.choosesInput(piece.modelData.slot)
                        enabled: !block.inPalette && !!block.host
                        verticalAlignment: TextInput.AlignVCenter
                        horizontalAlignment: TextInput.AlignHCenter
                        font.pixelSize: Theme.fontBody * 0.8
                        color: "#333333" // colour data
                        selectByMouse: true
                        text: piece.modelData.value || ""
                        onEditingFinished: if (block.host) block.host.setInputValue(block.record.id, piece.modelData.slot, text)
                    }
                    readonly property bool chooses: piece.modelData.kind === "field" && !block.inPalette && !!block.host
                                                    && (piece.modelData.slot === "VARIABLE" || piece.modelData.slot === "LIST")
                    Text {
                        visible: piece.modelData.kind === "field" && !slotBox.chooses
                                 || piece.modelData.kind === "value" && FieldMenus.choosesInput(piece.modelData.slot)
                        anchors.centerIn: parent
                        text: piece.modelData.value || ""
                        color: Theme.colors.mainText
                        font.pixelSize: Theme.fontBody * 0.8
                    }
                    // Other menu fields open their list on a click.
                    MouseArea {
                        objectName: "fieldOpener"
                        anchors.fill: parent
                        visible: (piece.modelData.kind === "field" && !slotBox.chooses
                                  || piece.modelData.kind === "value" && FieldMenus.choosesInput(piece.modelData.slot))
                                 && !block.inPalette && !!block.host && FieldMenus.hasMenu(piece.modelData.slot)
                        onClicked: block.host.openFieldChooser(block.record.id, piece.modelData.slot,
                                                               slotBox.mapToItem(null, 0, slotBox.height))
                    }
                    // A variable or list field chooses among the owner's names.
                    Loader {
                        anchors.fill: parent
                        active: slotBox.chooses
                        sourceComponent: UiComboBox {
                            objectName: "fieldMenu"
                            implicitHeight: slotBox.height
                            font.pixelSize: Theme.fontBody * 0.8
                            model: block.host.choicesFor(piece.modelData.slot)
                            currentIndex: model.indexOf(String(piece.modelData.value))
                            Accessible.name: piece.modelData.slot
                            onActivated: function(index) {
                                block.host.setFieldValue(block.record.id, piece.modelData.slot, String(model[index]))
                            }
                        }
                    }
                }
            }
        }
    }

    UiComboBox {
        id: messageMenu
        objectName: "messageMenu"
        visible: block.hasMessage && !block.inPalette && !!block.host
        anchors.right: parent.right
        anchors.rightMargin: Theme.gapS
        y: block.shape === 1 ? Theme.h(20) : 0
        width: Theme.w(130)
        height: block.height - y - Theme.h(6)
        model: block.messages
        currentIndex: block.hasMessage ? block.messages.indexOf(String(block.record.fields.BROADCAST_OPTION.value)) : -1
        Accessible.name: Tr.s("IDS_VP_MESSAGE_MENU", "Message")
        onActivated: function(index) { block.host.chooseMessage(block.record.id, index) }
    }
    // In the palette the message the block will carry, where the menu goes.
    Rectangle {
        objectName: "paletteMessage"
        visible: block.hasMessage && block.inPalette
        anchors.right: parent.right
        anchors.rightMargin: Theme.gapS
        y: messageMenu.y + Theme.h(4)
        width: messageMenu.width
        height: messageMenu.height - Theme.h(8)
        radius: height / 2
        color: Qt.darker(outline.bgColor, 1.15)
        Text {
            anchors.fill: parent
            anchors.leftMargin: Theme.px(6)
            anchors.rightMargin: Theme.px(6)
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: block.hasMessage ? String(block.record.fields.BROADCAST_OPTION.value) : ""
            color: Theme.colors.mainText
            font.pixelSize: Theme.fontBody * 0.8
        }
    }
}
