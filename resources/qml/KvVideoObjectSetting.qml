import QtQuick 2.15
import Velmora.Ui 1.0

// The property panel of a selected video object: its play settings.
Column {
    id: panel

    spacing: Theme.gapM

    UiLabel {
        width: panel.width
        role: "caption"
        text: Tr.s("IDS_VIDEOOBJ_TITLE", "Video")
    }
    KvVideoObjectPlaySetting {
        objectName: "videoObjectPlaySetting"
        width: panel.width
    }
}
