import QtQuick 2.15
import Velmora.Ui 1.0

// The floating bar beside the canvas: one button per material list. A button
// asks the window to show that list in the right panel.
Rectangle {
    id: toolbar

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property string currentKind: ""

    color: Theme.colors.darkBg
    radius: Theme.radius

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: Theme.gapS
        spacing: Theme.gapS

        Repeater {
            model: [
                { "kind": "picture", "text": Tr.s("IDS_MATERIAL_PICTURE", "Pictures"), "mark": "\u25a3" },
                { "kind": "sprite", "text": Tr.s("IDS_MATERIAL_SPRITE", "Sprites"), "mark": "\u263a" },
                { "kind": "text", "text": Tr.s("IDS_MATERIAL_TEXT", "Text"), "mark": "T" },
                { "kind": "eduObject", "text": Tr.s("IDS_MATERIAL_EDU", "Teaching objects"), "mark": "\u269b" },
                { "kind": "aiPaint", "text": Tr.s("IDS_MATERIAL_AI", "AI painting"), "mark": "\u2728" }
            ]
            delegate: UiButton {
                required property var modelData
                objectName: "material_" + modelData.kind
                width: toolbar.width - 2 * Theme.gapS
                kind: toolbar.currentKind === modelData.kind ? "primary" : "flat"
                text: modelData.mark
                toolTipText: modelData.text
                Accessible.name: modelData.text
                onClicked: {
                    toolbar.currentKind = modelData.kind
                    if (toolbar.mainWindow)
                        toolbar.mainWindow.updateMaterialList(modelData.kind)
                }
            }
        }
    }
}
