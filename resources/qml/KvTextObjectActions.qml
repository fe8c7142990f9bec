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

    // Over the whole window, where the card has room at any screen size.
    function open(page, data) {
        if (mainWindow)
            mainWindow.doShowDialog(page, data === undefined ? "" : data, false, 0, 0, 0, 0, true)
    }

    Connections {
        target: actions.mainWindow
        function onObjectSelectionChanged(kind) { actions.kind = kind }
    }

    Flow {
        Layout.fillWidth: true
        spacing: Theme.gapS
        UiButton {
            objectName: "openTextPanel"
            text: Tr.s("IDS_TEXT_FONT", "Font")
            onClicked: actions.open("KvTextPanel.qml", actions.isArtText ? "kind=arttext" : "kind=text")
        }
        UiButton {
            objectName: "openArtTextPanel"
            visible: actions.isArtText
            text: Tr.s("IDS_ARTTEXT_TITLE", "Art text")
            onClicked: actions.open("KvArtTextPanel.qml")
        }
        UiButton {
            objectName: "openTextMaterials"
            text: Tr.s("IDS_TEXT_MATERIAL_TITLE", "Writing materials")
            onClicked: actions.open("KvTextMaterialList.qml")
        }
        UiButton {
            objectName: "openTextWarp"
            visible: actions.isText
            text: Tr.s("IDS_TEXT_WARP", "Warp text")
            onClicked: actions.open("KvTextWarp.qml")
        }
        UiButton {
            objectName: "textToShape"
            visible: actions.isText
            text: Tr.s("IDS_TEXT_TO_SHAPE", "Text to shape")
            onClicked: if (actions.mainWindow) actions.mainWindow.text2shape()
        }
    }
}
