import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A main page whose feature is not part of this build yet.
Item {
    id: placeholder

    property string title: ""

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.pad, Theme.w(640))
        spacing: Theme.gapM

        UiLabel {
            Layout.fillWidth: true
            role: "heading"
            horizontalAlignment: Text.AlignHCenter
            text: placeholder.title
        }
        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            text: Tr.s("IDS_MAIN_PAGE_NOT_AVAILABLE", "This page is not available yet.")
        }
    }
}
