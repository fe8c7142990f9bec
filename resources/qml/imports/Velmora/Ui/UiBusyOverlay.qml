import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC

// A transparent overlay with a spinner over the whole view. It takes the focus
// and swallows every key and click while it is up.
FocusScope {
    focus: true
    Keys.onPressed: function(event) { event.accepted = true }
    Accessible.role: Accessible.Indicator
    Accessible.name: Tr.s("IDS_IMAGE_PROCESSING", "image is processing...")

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: function(wheel) { wheel.accepted = true }
    }
    QQC.BusyIndicator {
        anchors.centerIn: parent
        width: Theme.w(128)
        height: Theme.w(128)
        running: true
    }
}
