import QtQuick 2.15
import Velmora.Ui 1.0

// The property panel of a teaching object: its setting rows (the formula
// kinds have panels of their own), then its motion rows.
Column {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var formulas: typeof eduController !== "undefined" ? eduController : null
    readonly property int formulaType: formulas && formulas.selectedEduObjectType !== undefined
                                       ? formulas.selectedEduObjectType : 0

    spacing: Theme.gapM

    KvEduObjectAttributePanel {
        objectName: "eduObjectAttributePanel"
        width: panel.width
        visible: panel.formulaType === 0
    }
    KvEduChemistryFormulaPanel {
        objectName: "chemistryFormulaPanel"
        width: panel.width
        visible: panel.formulaType === 1
    }
    KvEduEqscribePanel {
        objectName: "eqscribePanel"
        width: panel.width
        visible: panel.formulaType === 2
    }
    KvMotionAttributePanel {
        objectName: "motionAttributePanel"
        width: panel.width
    }
}
