import QtQuick 2.15
import Velmora.Ui 1.0

// The "pathselect" setting of a motion: a button that lists the page's
// paths for the selected object ("KvMotionPathSelection.qml"). The window's
// objectArrayValueUpdate of this setting's id gives it its new value.
UiButton {
    id: button

    property string settingId: ""
    property var value: []
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null

    text: Tr.s("IDS_MOTION_SELECTPATH", "Select path")
          + (Array.isArray(value) && value.length > 0 ? " (" + value.length + ")" : "")

    onClicked: {
        if (!mainWindow || !mainWindow.offerDialogPage("KvMotionPathSelection.qml"))
            return
        mainWindow.initMotionPath(Array.isArray(value) ? value : [])
        mainWindow.showDialog("KvMotionPathSelection.qml", "", true, 0, 0, mainWindow.width, mainWindow.height, true)
    }

    Connections {
        target: button.mainWindow
        ignoreUnknownSignals: true
        function onObjectArrayValueUpdate(id, array) {
            if (String(id) === button.settingId)
                button.value = array
        }
    }
}
