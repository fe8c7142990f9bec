import QtQuick 2.15
import Velmora.Ui 1.0

// The page's layers, topmost first ("objectListModel"), each row a KvObjListItem.
// The list follows the controller's positioning requests.
ListView {
    id: list

    readonly property var controller: typeof layerListController !== "undefined" ? layerListController : null
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null

    objectName: "objLayerList"
    clip: true
    interactive: !mainWindow || mainWindow.layerMaskType === -1
    model: typeof objectListModel !== "undefined" ? objectListModel : null
    delegate: KvObjListItem {}

    Connections {
        target: list.controller
        function onNotifyLayerPositioning(idxModel) {
            if (idxModel < 0 || idxModel >= list.count)
                return
            const first = list.indexAt(0, list.contentY)
            const last = list.indexAt(0, list.contentY + list.height - 1)
            if (first >= 0 && idxModel <= first)
                list.positionViewAtIndex(idxModel, ListView.Beginning)
            else if (last >= 0 && idxModel >= last)
                list.positionViewAtIndex(idxModel, ListView.End)
            else
                list.positionViewAtIndex(idxModel, ListView.Contain)
        }
    }

    UiLabel {
        anchors.top: parent.top
        visible: list.count === 0
        role: "caption"
        text: Tr.s("IDS_LEFT_PANEL_NO_LAYERS", "No layers")
    }
}
