import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The right panel: the settings of the selected object.
UiPanel {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property int selected: mainWindow ? mainWindow.selectObjCount : 0

    title: Tr.s("IDS_RIGHT_PANEL_PROPERTIES", "Properties")

    readonly property var tools: typeof ZoToolController !== "undefined" ? ZoToolController : null

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.gapS

        UiLabel {
            width: parent.width
            wrapMode: Text.WordWrap
            role: "caption"
            text: panel.selected > 0
                  ? Tr.s("IDS_RIGHT_PANEL_SELECTED", "%1 objects selected").arg(panel.selected)
                  : Tr.s("IDS_RIGHT_PANEL_NOTHING", "Select an object to see its settings.")
        }

        // The adjust pens while the adjust-pen tool is current.
        KvObjectPhotoAdjustBrush {
            objectName: "adjustBrushPanel"
            width: parent.width
            visible: panel.tools !== null && panel.tools.toolType === 11
        }
    }

    // The effect and filter lists of the selected picture.
    RowLayout {
        y: Theme.h(48)
        spacing: Theme.gapM
        visible: panel.selected > 0
        UiButton {
            objectName: "openEffectList"
            text: Tr.s("IDS_EFFECT_TITLE", "Effects")
            onClicked: if (panel.mainWindow) panel.mainWindow.showDialog("KvObjectEffectPanel.qml", "", false,
                                                                         Theme.w(200), Theme.h(120),
                                                                         Theme.w(520), Theme.h(560), true)
        }
        UiButton {
            objectName: "openFilterList"
            text: Tr.s("IDS_FILTER_TITLE", "Filters")
            onClicked: if (panel.mainWindow) panel.mainWindow.showDialog("KvObjectFilterPanel.qml", "", false,
                                                                         Theme.w(200), Theme.h(120),
                                                                         Theme.w(520), Theme.h(480), true)
        }
    }
}
