import QtQuick 2.15
import Velmora.Ui 1.0

// The property panel of a selected sound object: its play settings.
Column {
    id: panel

    spacing: Theme.gapM

    UiLabel {
        width: panel.width
        role: "caption"
        text: Tr.s("IDS_SOUNDOBJ_TITLE", "Sound")
    }
    KvSoundObjectAttributePanel {
        objectName: "soundObjectAttributePanel"
        width: panel.width
    }
}
