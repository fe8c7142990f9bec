import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The left panel: the page's layers, its channels (where the "channel"
// function is on; the channel panel loads when first chosen) and the undo history.
UiPanel {
    id: panel

    readonly property var history: typeof historyListModel !== "undefined" ? historyListModel : null
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property bool withChannels: !!mainWindow && mainWindow.isSupportFunction("channel")
    property bool channelsOpened: false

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
                id: channelsTab
                objectName: "channelTab"
                visible: panel.withChannels
                Layout.fillWidth: true
                Layout.preferredWidth: visible ? -1 : 0
                text: Tr.s("IDS_MODEL_COLOR_LEVEL_CHANNEL", "Channel")
                checkable: true
                QQC.ButtonGroup.group: tabs
                onCheckedChanged: if (checked) panel.channelsOpened = true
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
            currentIndex: layersTab.checked ? 0 : channelsTab.checked ? 2 : 1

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
                    // A running warp keeps the page's history where it is.
                    onActivated: if (panel.mainWindow && !(typeof warpUIControl !== "undefined" && warpUIControl
                                                          && warpUIControl.isWarpMode()))
                                     panel.mainWindow.undoRedoToIndex(true, action_index)
                }

                UiLabel {
                    anchors.top: parent.top
                    visible: historyList.count === 0
                    role: "caption"
                    text: Tr.s("IDS_LEFT_PANEL_NO_HISTORY", "Nothing to undo")
                }
            }

            Loader {
                id: channelLoader
                objectName: "channelLoader"
                active: panel.withChannels && panel.channelsOpened
                source: "KvChannelPanel.qml"
            }
        }
    }
}
