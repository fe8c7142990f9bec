import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The camera RAW options: the reader ("rawReader") decodes the file with the
// chosen settings; Confirm opens the decoded picture.
UiDialog {
    id: dialog

    pageName: "KvRawImageOpen.qml"
    title: Tr.s("IDS_RAW_OPEN_TITLE", "Open RAW photo")
    cardWidth: 480
    cardHeight: 240

    onPageDataArrived: fileLabel.text = param("file") || ""

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiLabel {
            id: fileLabel
            Layout.fillWidth: true
            role: "caption"
        }
        UiLabel {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: Tr.s("IDS_RAW_OPEN_HINT", "The photo opens as a new document.")
        }
    }
}
