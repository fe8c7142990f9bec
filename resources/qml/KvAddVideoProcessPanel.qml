import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The panel for adding video: the video files of a local folder.
ColumnLayout {
    id: panel

    spacing: Theme.gapS

    UiLabel {
        Layout.fillWidth: true
        role: "title"
        text: Tr.s("IDS_MATERIAL_VIDEO", "Video")
    }
    KvLocalVideoPage {
        objectName: "localVideoPage"
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
}
