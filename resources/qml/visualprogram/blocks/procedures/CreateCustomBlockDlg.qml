import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "CustomBlocks.js" as Custom

// Makes a custom block: the user puts together its labels and its inputs
// (number or text, and boolean), names them and chooses whether it runs
// without screen refresh. Confirm hands the items to the code tab, which
// places the definition and offers the call.
UiDialog {
    id: dialog

    readonly property var ctl: typeof vpController !== "undefined" ? vpController : null
    // The block's items in order, as the definition keeps them.
    property var items: []
    property string problem: ""
    // Counts name edits, which change the items in place.
    property int revision: 0

    pageName: "visualprogram/blocks/procedures/CreateCustomBlockDlg.qml"
    title: Tr.s("IDS_VP_CREATE_CUSTOM_BLOCK", "Make a block")
    cardWidth: 540
    cardHeight: 540
    autoClose: false

    onPageDataArrived: {
        problem = ""
        noRefresh.checked = false
        items = [Custom.labelItem("")]
        focusLast()
    }

    function add(item) {
        var next = items.slice()
        next.push(item)
        items = next
        problem = ""
        focusLast()
    }
    function remove(index) {
        var next = items.slice()
        next.splice(index, 1)
        items = next
    }
    function rename(index, name) {
        if (index >= 0 && index < items.length && items[index].name !== name) {
            items[index].name = name
            ++revision
        }
    }
    function focusLast() {
        Qt.callLater(function() {
            list.positionViewAtEnd()
            var row = list.itemAtIndex(list.count - 1)
            if (row)
                row.takeFocus()
        })
    }
    // The block as it will read: labels, then each input's name in brackets.
    function previewText() {
        var words = []
        for (var i = 0; i < items.length; ++i) {
            var name = String(items[i].name)
            words.push(items[i].type === Custom.typeLabel ? name
                       : items[i].type === Custom.typeBool ? "<" + name + ">" : "(" + name + ")")
        }
        return words.join(" ")
    }
    function problemText(code) {
        if (code === "empty")
            return Tr.s("IDS_VP_CUSTOM_BLOCK_EMPTY", "Add a label or an input")
        if (code === "name")
            return Tr.s("IDS_VP_CUSTOM_BLOCK_NAME", "Every label and input needs a name")
        if (code === "label")
            return Tr.s("IDS_VP_CUSTOM_BLOCK_LABEL", "Add a label that names the block")
        return ""
    }

    onConfirmRequested: {
        var clean = Custom.cleanItems(items)
        problem = Custom.problemOf(clean)
        if (problem !== "" || !ctl)
            return
        ctl.notifyNewCustomBlock(clean, noRefresh.checked)
        accept()
    }
    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        // The block being made.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: preview.implicitHeight + Theme.gapM * 2
            radius: Theme.px(6)
            color: "#FF6680" // colour data
            UiLabel {
                id: preview
                objectName: "preview"
                anchors.fill: parent
                anchors.margins: Theme.gapM
                verticalAlignment: Text.AlignVCenter
                elidesOnPurpose: true
                color: "white" // colour data
                text: dialog.revision >= 0 ? dialog.previewText() : ""
            }
        }

        // One row an item: what it is, its name, its removal.
        ListView {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.px(4)
            model: dialog.items.length
            delegate: RowLayout {
                id: row
                required property int index
                readonly property var item: dialog.items[index] || ({})
                width: list.width
                spacing: Theme.gapS
                function takeFocus() { nameField.forceActiveFocus() }
                // The kind stands over the name, so it is read in full
                // however narrow the dialog.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.px(2)
                    UiLabel {
                        objectName: "itemKind" + row.index
                        Layout.fillWidth: true
                        role: "caption"
                        wrapMode: Text.WordWrap
                        text: row.item.type === Custom.typeLabel ? Tr.s("IDS_VP_CUSTOM_LABEL", "Label")
                            : row.item.type === Custom.typeBool ? Tr.s("IDS_VP_CUSTOM_INPUT_BOOL", "Boolean input")
                            : Tr.s("IDS_VP_CUSTOM_INPUT_VALUE", "Number or text input")
                    }
                    UiTextField {
                        id: nameField
                        objectName: "itemName" + row.index
                        Layout.fillWidth: true
                        placeholder: row.item.type === Custom.typeLabel ? Tr.s("IDS_VP_CUSTOM_LABEL_TEXT", "Label text")
                                                                       : Tr.s("IDS_VP_CUSTOM_INPUT_NAME", "Input name")
                        maximumLength: 30
                        // The block's label marks its slots with these.
                        refusedCharacters: "{}[]<>"
                        text: String(row.item.name || "")
                        onTextChanged: dialog.rename(row.index, text)
                    }
                }
                UiButton {
                    objectName: "removeItem" + row.index
                    Layout.alignment: Qt.AlignBottom
                    text: Tr.s("IDS_VP_CUSTOM_REMOVE", "Remove")
                    onClicked: dialog.remove(row.index)
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.px(4)
            UiButton {
                objectName: "addValueInput"
                Layout.fillWidth: true
                text: Tr.s("IDS_VP_CUSTOM_ADD_VALUE", "Add an input: number or text")
                onClicked: dialog.add(Custom.inputItem(Custom.typeValue, ""))
            }
            UiButton {
                objectName: "addBoolInput"
                Layout.fillWidth: true
                text: Tr.s("IDS_VP_CUSTOM_ADD_BOOL", "Add an input: boolean")
                onClicked: dialog.add(Custom.inputItem(Custom.typeBool, ""))
            }
            UiButton {
                objectName: "addLabel"
                Layout.fillWidth: true
                text: Tr.s("IDS_VP_CUSTOM_ADD_LABEL", "Add a label")
                onClicked: dialog.add(Custom.labelItem(""))
            }
        }
        UiCheckBox {
            id: noRefresh
            objectName: "noRefresh"
            text: Tr.s("IDS_VP_CUSTOM_NO_REFRESH", "Run without screen refresh")
        }
        UiLabel {
            objectName: "problem"
            Layout.fillWidth: true
            visible: dialog.problem !== ""
            wrapMode: Text.Wrap
            color: Theme.colors.btnWarningNormal
            text: dialog.problemText(dialog.problem)
        }
    }
}
