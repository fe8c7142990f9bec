import QtQuick 2.15
import Velmora.Ui 1.0

// The selected math formula: edit it in the math editor, or save its MathML.
Row {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null

    spacing: Theme.gapS

    UiButton {
        objectName: "eqscribeEditButton"
        text: Tr.s("IDS_MATH_FORMULA_EDIT", "Edit")
        onClicked: if (panel.mainWindow) panel.mainWindow.editEqscribeObject()
    }
    UiButton {
        objectName: "eqscribeExportButton"
        text: Tr.s("IDS_MATH_FORMULA_EXPORT", "Export")
        onClicked: if (panel.mainWindow) panel.mainWindow.exportEqscribeFile()
    }
}
