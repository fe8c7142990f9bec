import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The chemistry formula of the selected chemistry object: its text, edited
// here and sent with the confirm button, and the 24 reaction buttons, which
// insert at the input's cursor.
Column {
    id: panel

    readonly property var formulas: typeof eduController !== "undefined" ? eduController : null

    spacing: Theme.gapS

    function reload() { input.text = formulas ? formulas.chemistryFormulaString : "" }

    Component.onCompleted: reload()

    Connections {
        target: panel.formulas
        ignoreUnknownSignals: true
        function onChemistryFormulaStringChanged() { panel.reload() }
        function onInsertContent(strContent) {
            var at = input.cursorPosition
            input.insert(at, strContent)
            input.cursorPosition = at + String(strContent).length
        }
    }

    UiLabel {
        width: panel.width
        role: "caption"
        text: Tr.s("IDS_CHEMISTRYFORMULA_TITLE", "")
    }
    RowLayout {
        width: panel.width
        spacing: Theme.gapS

        UiTextField {
            id: input
            objectName: "chemistryFormulaInput"
            Layout.fillWidth: true
        }
        UiButton {
            objectName: "chemistryFormulaConfirm"
            kind: "primary"
            text: Tr.s("IDS_BTN_CONFIRM", "")
            onClicked: if (panel.formulas) panel.formulas.chemistryFormulaString = input.text
        }
    }
    Grid {
        objectName: "chemistryButtons"
        columns: 6
        rows: 4
        spacing: Theme.px(4)

        Repeater {
            model: panel.formulas && panel.formulas.selectedEduObjectType === 1 ? panel.formulas.buttonList : []
            delegate: KvEduPaletteButton {
                iconSource: modelData.icon
                fallbackText: modelData.content
                toolTipText: modelData.label
                onClicked: panel.formulas.doButtonClicked(index)
            }
        }
    }
}
