import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The panel for adding sound: the sound files of a local folder. A preview
// stops when the panel is hidden.
ColumnLayout {
    id: panel

    readonly property var material: typeof soundMaterial !== "undefined" ? soundMaterial : null

    spacing: Theme.gapS
    onVisibleChanged: if (!visible && material) material.setIsPlaying(false)

    UiLabel {
        Layout.fillWidth: true
        role: "title"
        text: Tr.s("IDS_MATERIAL_AUDIO", "Sound")
    }
    KvLocalAudioPage {
        objectName: "localAudioPage"
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
