import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "VarRules.js" as Rules

// Creates a variable of the current owner or the document, or edits one.
UiDialog {
    id: dialog

    readonly property var ctl: typeof vpController !== "undefined" ? vpController : null
    property bool modify: false
    property bool ownerIsPage: false
    property string oldName: ""

    pageName: "visualprogram/blocks/variable/CreateVariableDlg.qml"
    title: modify ? Tr.s("IDS_VP_EDIT_VARIABLE", "Edit variable") : Tr.s("IDS_VP_CREATE_VARIABLE", "New variable")
    cardWidth: 520
    cardHeight: 460
    autoClose: false
    initialFocusItem: nameField

    onPageDataArrived: {
        modify = Rules.flag(param("isModify"))
        ownerIsPage = Rules.flag(param("isPage"))
        oldName = modify ? (param("name") || "") : ""
        nameField.text = oldName
        nameField.errorText = ""
        valueField.errorText = ""
        valueField.text = modify ? (param("defaultvalue") || "") : "0"
        var icon = Number(param("icon"))
        themes.currentIndex = modify && isFinite(icon) && icon >= 0 && icon <= 5 ? icon : 0
        var global = modify ? Rules.flag(param("isGlobal")) : true
        globalScope.checked = global || ownerIsPage || !dialog.localAllowed()
        localScope.checked = !globalScope.checked
    }

    function localAllowed() { return !!ctl && ctl.supportRoleVarList && !ownerIsPage }

    onConfirmRequested: {
        var name = nameField.text
        nameField.errorText = name === "" ? Tr.s("IDS_VP_NAME_EMPTY", "Enter a name") : ""
        valueField.errorText = valueField.text === "" ? Tr.s("IDS_VP_VALUE_EMPTY", "Enter a value") : ""
        if (!ctl || nameField.errorText !== "" || valueField.errorText !== "")
            return
        var record = { "name": name, "icon": Math.max(0, themes.currentIndex),
                       "defaultvalue": valueField.text, "isGlobal": globalScope.checked ? 1 : 0 }
        var done = modify ? ctl.updateVariable(oldName, record, true)
                          : ctl.addVariable(record, globalScope.checked, true)
        if (!done) {
            nameField.errorText = Tr.s("IDS_VP_EXISTED_VARORLISTS", "This name is already used")
            return
        }
        accept()
    }
    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiTextField {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            label: Tr.s("IDS_VP_VARIABLE_NAME", "Name")
            maximumLength: 20
            refusedCharacters: Rules.refused
        }
        RowLayout {
            spacing: Theme.gapL
            UiRadioButton {
                id: globalScope
                objectName: "globalScope"
                text: Tr.s("IDS_VP_GLOBAL_VARIABLE", "For all objects")
                enabled: !dialog.modify
            }
            UiRadioButton {
                id: localScope
                objectName: "localScope"
                text: Tr.s("IDS_VP_ROLE_VARIABLE", "For this object only")
                enabled: !dialog.modify && dialog.localAllowed()
            }
        }
        UiSwatchGrid {
            id: themes
            objectName: "themes"
            label: Tr.s("IDS_VP_VARIABLE_THEME", "Theme")
            model: Rules.themeColours
            columns: 6
            currentIndex: 0
        }
        UiTextField {
            id: valueField
            objectName: "valueField"
            Layout.fillWidth: true
            label: Tr.s("IDS_VP_DEFAULT_VALUE", "Initial value")
            maximumLength: 30
            refusedCharacters: Rules.refused
        }
        UiButton {
            objectName: "deleteVariable"
            visible: dialog.modify
            kind: "warning"
            text: Tr.s("IDS_EDIT_DELETE", "Delete")
            onClicked: {
                if (dialog.ctl)
                    dialog.ctl.deleteVariable(dialog.oldName, true)
                dialog.closeWithoutResult()
            }
        }
        Item { Layout.fillHeight: true }
    }
}
