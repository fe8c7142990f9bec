import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The left panel: the page's layers and the undo history.
UiPanel {
    id: panel

    readonly property var history: typeof historyListModel !== "undefined" ? historyListModel : null
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            QQC.ButtonGroup {
                id: tabs
            }
            UiTabButton {
                id: layersTab
                Layout.fillWidth: true
                text: Tr.s("IDS_LEFT_PANEL_LAYERS", "Layers")
                checkable: true
                checked: true
                QQC.ButtonGroup.group: tabs
            }
            UiTabButton {
                Layout.fillWidth: true
                text: Tr.s("IDS_LEFT_PANEL_HISTORY", "History")
                checkable: true
                QQC.ButtonGroup.group: tabs
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: layersTab.checked ? 0 : 1

            KvObjLayerList {
                id: layerList
            }

            ListView {
                id: historyList
                clip: true
                model: panel.history
                delegate: UiListDelegate {
                    required property var action_index
                    required property var action_name
                    required property var action_done
                    title: String(action_name)
                    selected: action_done === true
                    // Choosing a row applies every step up to and including it.
                    onActivated: if (panel.mainWindow) panel.mainWindow.undoRedoToIndex(true, action_index)
                }

                UiLabel {
                    anchors.top: parent.top
                    visible: historyList.count === 0
                    role: "caption"
                    text: Tr.s("IDS_LEFT_PANEL_NO_HISTORY", "Nothing to undo")
                }
            }
        }
    }
}
