import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Deletes broadcast messages of the current page; blocks that chose one fall
// back to the default message.
UiDialog {
    id: dialog

    readonly property var ctl: typeof vpController !== "undefined" ? vpController : null
    property var names: []
    property var ticked: ({})
    property int tickedCount: 0

    pageName: "visualprogram/blocks/event/DeleteMsgDlg.qml"
    title: Tr.s("IDS_VP_DELETE_MSG", "Delete messages")
    cardWidth: 460
    cardHeight: 420
    autoClose: false
    confirmText: Tr.s("IDS_EDIT_DELETE", "Delete")
    confirmEnabled: tickedCount > 0

    onPageDataArrived: {
        ticked = ({})
        tickedCount = 0
        names = ctl ? ctl.getMsg(false) : []
    }
    Component.onCompleted: names = ctl ? ctl.getMsg(false) : []

    function tick(name, on) {
        var next = ticked
        next[name] = on
        ticked = next
        var n = 0
        for (var key in ticked) if (ticked[key]) ++n
        tickedCount = n
    }

    onConfirmRequested: {
        var chosen = []
        for (var i = 0; i < names.length; ++i)
            if (ticked[names[i]]) chosen.push(names[i])
        if (ctl && chosen.length > 0)
            ctl.deleteMsg(chosen)
        accept()
    }
    onCancelRequested: reject()

    ListView {
        id: list
        objectName: "messages"
        anchors.fill: parent
        clip: true
        model: dialog.names
        delegate: UiCheckBox {
            required property string modelData
            width: list.width
            text: modelData
            onToggled: dialog.tick(modelData, checked)
        }
    }
}
