import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The texture or pattern picture ("textureFile"): the button opens the texture
// or pattern box under `pickKey` and takes the file it answers.
UiButton {
    id: control
    property string lsKey: "textureFile"
    property string pickKey: ""
    property bool pattern: false
    readonly property var window: typeof appMainWindow !== "undefined" ? appMainWindow : null
    signal edited(var changes)

    function lsLoad(values) {}

    text: pattern ? Tr.s("IDS_IMAGE_FILL_PATTERN", "PATTERN") : Tr.s("IDS_IMAGE_FILL_TEXTURE", "TEXTURE")
    onClicked: {
        if (!window)
            return
        var size = window.getMainWindowSize()
        window.setTextureOpType(pickKey)
        window.showDialog(pattern ? "KvPsdLayerStylePatternBox.qml" : "KvPsdLayerStyleTextureBox.qml", "", true, 0, 0,
                          size.width, size.height)
    }

    Connections {
        target: control.window
        ignoreUnknownSignals: true
        function onNotifyPsdStyleTextureChanged(opType, path) {
            if (opType !== control.pickKey || !control.visible)
                return
            var changes = {}
            changes[control.lsKey] = path
            control.edited(changes)
        }
    }
}
