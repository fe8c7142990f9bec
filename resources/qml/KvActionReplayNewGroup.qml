import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A new group of recorded actions: its name, proposed as "Group" and the
// number of groups plus one.
UiDialog {
    id: dialog

    pageName: "KvActionReplayNewGroup.qml"
    title: Tr.s("IDS_ACTION_NEW_GROUP", "New group")
    cardWidth: 320
    cardHeight: 200
    autoClose: false
    confirmEnabled: nameField.text.length > 0
    initialFocusItem: nameField

    Component.onCompleted: {
        var groups = host ? host.getAllActionGroupNames().length : 0
        nameField.text = Tr.s("IDS_LAYERLIST_GROUPNAME", "Group") + (groups + 1)
    }
    onConfirmRequested: {
        if (host)
            host.actionProcess({ cmd_type: "create_group", group_name: nameField.text })
        accept()
    }
    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS
        UiTextField {
            id: nameField
            objectName: "actionGroupName"
            Layout.fillWidth: true
            label: Tr.s("IDS_LABEL_NAME", "Name")
            Accessible.name: label
            maximumLength: 64
        }
    }
}
