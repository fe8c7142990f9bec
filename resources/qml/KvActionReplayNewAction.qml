import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A new recorded action: the group it goes into and its name, proposed as
// "Action" and the group's number of actions plus one. Making it starts
// recording into it.
UiDialog {
    id: dialog

    pageName: "KvActionReplayNewAction.qml"
    title: Tr.s("IDS_ACTION_NEW_ACTION", "New action")
    cardWidth: 320
    cardHeight: 240
    autoClose: false
    confirmEnabled: nameField.text.length > 0 && groupBox.currentIndex >= 0
    initialFocusItem: nameField

    property var groupKeys: []

    function propose() {
        var key = groupKeys[groupBox.currentIndex]
        var count = host && key !== undefined ? host.getTotalActionsOfGroup(key) : 0
        nameField.text = Tr.s("IDS_LABEL_ACTION", "Action") + (count + 1)
    }

    Component.onCompleted: {
        groupKeys = host ? host.getAllActionGroupKeys() : []
        groupBox.model = host ? host.getAllActionGroupNames() : []
        groupBox.currentIndex = groupKeys.length > 0 ? 0 : -1
        propose()
    }
    onConfirmRequested: {
        if (host)
            host.actionProcess({ cmd_type: "create_action", group_key: groupKeys[groupBox.currentIndex],
                                 action_name: nameField.text })
        accept()
    }
    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS
        UiComboBox {
            id: groupBox
            objectName: "actionGroupChoice"
            Layout.fillWidth: true
            label: Tr.s("IDS_LAYERLIST_GROUPNAME", "Group")
            Accessible.name: label
            onActivated: dialog.propose()
        }
        UiTextField {
            id: nameField
            objectName: "actionName"
            Layout.fillWidth: true
            label: Tr.s("IDS_LABEL_NAME", "Name")
            Accessible.name: label
            maximumLength: 64
        }
    }
}
