import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// What the selected text or art text offers: the art-text settings, the
// writing materials, the warp and the outline of a text as a shape.
ColumnLayout {
    id: actions

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    // The kind the window last announced for the selection ("text", "arttext", ...).
    property string kind: ""
    readonly property bool isText: kind === "text"
    readonly property bool isArtText: kind === "arttext"

    spacing: Theme.gapS
    visible: mainWindow !== null && mainWindow.selectObjCount > 0 && (isText || isArtText)

    function open(page, width, height) {
        if (mainWindow)
            mainWindow.showDialog(page, "", false, Theme.w(200), Theme.h(120), Theme.w(width), Theme.h(height), true)
    }

    Connections {
        target: actions.mainWindow
        function onObjectSelectionChanged(kind) { actions.kind = kind }
    }

    Flow {
        Layout.fillWidth: true
        spacing: Theme.gapS
        UiButton {
            objectName: "openArtTextPanel"
            visible: actions.isArtText
            text: Tr.s("IDS_ARTTEXT_TITLE", "Art text")
            onClicked: actions.open("KvArtTextPanel.qml", 560, 600)
        }
        UiButton {
            objectName: "openTextMaterials"
            text: Tr.s("IDS_TEXT_MATERIAL_TITLE", "Writing materials")
            onClicked: actions.open("KvTextMaterialList.qml", 560, 600)
        }
        UiButton {
            objectName: "openTextWarp"
            visible: actions.isText
            text: Tr.s("IDS_TEXT_WARP", "Warp text")
            onClicked: actions.open("KvTextWarp.qml", 520, 380)
        }
        UiButton {
            objectName: "textToShape"
            visible: actions.isText
            text: Tr.s("IDS_TEXT_TO_SHAPE", "Text to shape")
            onClicked: if (actions.mainWindow) actions.mainWindow.text2shape()
        }
    }
}
