import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Templates 2.15 as T
import Velmora.Ui 1.0

// The costume editor's tip bar, shown over the top-left corner of the window.
T.Control {
    id: tips

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null

    palette.windowText: Theme.colors.mainText
    palette.midlight: Theme.colors.newBtnLightHover
    palette.highlight: Theme.colors.layerselectedBg
    leftPadding: Theme.gapM

    background: Rectangle {
        color: Theme.colors.darkBg
        opacity: 0.9
        radius: Theme.radius
    }

    contentItem: RowLayout {
        spacing: Theme.gapS

        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            text: Tr.s("IDS_ANIMATED_EDIT_TIPS", "Edit a costume, then close the costume editor to keep it.")
        }
        UiButton {
            Layout.fillHeight: true
            kind: "flat"
            text: "\u2715"
            toolTipText: Tr.s("IDS_EDIT_CLOSE", "close")
            Accessible.name: toolTipText
            onClicked: if (tips.mainWindow) tips.mainWindow.closePortraitEditTips()
        }
    }
}
