import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "VarRules.js" as Rules

// Creates a list of the current owner or the document, or edits one, with
// its initial items (imported from or exported to a text file).
UiDialog {
    id: dialog

    readonly property var ctl: typeof vpController !== "undefined" ? vpController : null
    readonly property int maxRows: 30
    property bool modify: false
    property bool ownerIsPage: false
    property string oldName: ""

    pageName: "visualprogram/blocks/variable/CreateListDlg.qml"
    title: modify ? Tr.s("IDS_VP_EDIT_LISTS", "Edit list") : Tr.s("IDS_VP_CREATE_LISTS", "New list")
    cardWidth: 560
    cardHeight: 620
    autoClose: false
    initialFocusItem: nameField

    function localAllowed() { return !!ctl && ctl.supportRoleVarList && !ownerIsPage }

    function setRows(items) {
        rows.clear()
        for (var i = 0; i < items.length && i < maxRows; ++i)
            rows.append({ "item": String(items[i]) })
    }
    function rowTexts(skipEmpty) {
        var out = []
        for (var i = 0; i < rows.count; ++i) {
            var text = rows.get(i).item
            if (!skipEmpty || text !== "")
                out.push(text)
        }
        return out
    }

    onPageDataArrived: {
        modify = Rules.flag(param("isModify"))
        ownerIsPage = Rules.flag(param("isPage"))
        oldName = modify ? (param("listName") || "") : ""
        var info = modify && ctl ? ctl.getVariableInfo(oldName, false) : ({})
        nameField.text = oldName
        nameField.errorText = ""
        var icon = Number(info.iconIndex)
        themes.currentIndex = isFinite(icon) && icon >= 0 && icon <= 5 ? icon : 0
        var global = modify ? Number(info.isGlobal) === 1 : true
        globalScope.checked = global || ownerIsPage || !localAllowed()
        localScope.checked = !globalScope.checked
        setRows(info.defaultvalue || [])
    }

    onConfirmRequested: {
        nameField.errorText = nameField.text === "" ? Tr.s("IDS_VP_NAME_EMPTY", "Enter a name") : ""
        if (!ctl || nameField.errorText !== "")
            return
        var index = Math.max(0, themes.currentIndex)
        var record = { "name": nameField.text, "bgcolor": Rules.themeColours[index],
                       "defaultvalue": rowTexts(false), "isGlobal": globalScope.checked ? 1 : 0,
                       "iconIndex": index }
        var done = modify ? ctl.updateVariable(oldName, record, false)
                          : ctl.addVariable(record, globalScope.checked, false)
        if (!done) {
            nameField.errorText = Tr.s("IDS_VP_EXISTED_VARORLISTS", "This name is already used")
            return
        }
        accept()
    }
    onCancelRequested: reject()

    ListModel { id: rows }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiTextField {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            label: Tr.s("IDS_VP_LIST_NAME", "Name")
            maximumLength: 64
            refusedCharacters: Rules.refused
        }
        RowLayout {
            spacing: Theme.gapL
            UiRadioButton {
                id: globalScope
                objectName: "globalScope"
                text: Tr.s("IDS_VP_GLOBAL_LIST", "For all objects")
                enabled: !dialog.modify
            }
            UiRadioButton {
                id: localScope
                objectName: "localScope"
                text: Tr.s("IDS_VP_ROLE_LIST", "For this object only")
                enabled: !dialog.modify && dialog.localAllowed()
            }
        }
        UiSwatchGrid {
            id: themes
            objectName: "themes"
            label: Tr.s("IDS_VP_LIST_THEME", "Theme")
            model: Rules.themeColours
            columns: 6
            currentIndex: 0
        }
        ListView {
            id: rowList
            objectName: "rows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.px(4)
            model: rows
            delegate: RowLayout {
                required property int index
                required property string item
                width: rowList.width
                UiTextField {
                    Layout.fillWidth: true
                    text: item
                    maximumLength: 1000
                    placeholder: Tr.s("IDS_VP_LIST_ITEM", "Item %1").arg(index + 1)
                    onTextEdited: rows.setProperty(index, "item", text)
                }
                UiButton {
                    text: "×"
                    toolTipText: Tr.s("IDS_VP_LIST_DELETE_ITEM", "Delete this item")
                    Accessible.name: toolTipText
                    onClicked: rows.remove(index)
                }
            }
        }
        RowLayout {
            spacing: Theme.gapS
            UiButton {
                objectName: "addRow"
                text: "+"
                toolTipText: Tr.s("IDS_VP_LIST_ADD_ITEM", "Add an item")
                Accessible.name: toolTipText
                enabled: rows.count < dialog.maxRows
                onClicked: rows.append({ "item": "" })
            }
            UiButton {
                objectName: "removeRow"
                text: "−"
                toolTipText: Tr.s("IDS_VP_LIST_REMOVE_ITEM", "Remove the last item")
                Accessible.name: toolTipText
                enabled: rows.count > 0
                onClicked: rows.remove(rows.count - 1)
            }
            Item { Layout.fillWidth: true }
            UiButton {
                objectName: "importItems"
                text: Tr.s("IDS_MATH_FORMULA_IMPORT", "Import")
                onClicked: {
                    if (!dialog.ctl)
                        return
                    var items = dialog.ctl.importListItems()
                    if (items.length > 0)
                        dialog.setRows(items)
                }
            }
            UiButton {
                objectName: "exportItems"
                text: Tr.s("IDS_MATH_FORMULA_EXPORT", "Export")
                onClicked: if (dialog.ctl) dialog.ctl.exportListItems(dialog.rowTexts(true))
            }
            UiButton {
                objectName: "deleteList"
                visible: dialog.modify
                kind: "warning"
                text: Tr.s("IDS_EDIT_DELETE", "Delete")
                onClicked: {
                    if (dialog.ctl)
                        dialog.ctl.deleteVariable(dialog.oldName, false)
                    dialog.closeWithoutResult()
                }
            }
        }
    }
}
