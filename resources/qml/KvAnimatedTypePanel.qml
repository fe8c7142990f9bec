import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The kind of the selected object for the block programs: a role, a
// background, or plain. Choosing a kind for a picture makes it an animated
// image of that kind; plain for an animated image of one costume makes it a
// picture again. The choice shown is the window's, so a question answered No
// leaves the old kind shown.
Column {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property int kind: mainWindow ? mainWindow.vpAnimatedType : -1

    spacing: Theme.gapS

    UiLabel {
        width: panel.width
        role: "caption"
        text: Tr.s("IDS_VP_ANIMATED_TYPE", "Kind")
    }
    RowLayout {
        width: panel.width
        spacing: Theme.gapS
        Repeater {
            model: [
                { "kind": 0, "text": Tr.s("IDS_VP_ANIMATED_TYPE_ROLE", "Role") },
                { "kind": 1, "text": Tr.s("IDS_VP_ANIMATED_TYPE_BG", "Background") },
                { "kind": -1, "text": Tr.s("IDS_VP_ANIMATED_TYPE_GENERAL", "Plain") }
            ]
            delegate: UiButton {
                objectName: "animatedType_" + modelData.kind
                Layout.fillWidth: true
                kind: panel.kind === modelData.kind ? "primary" : "default"
                text: modelData.text
                checkable: false
                onClicked: if (panel.mainWindow) panel.mainWindow.vpAnimatedType = modelData.kind
            }
        }
    }
}
