import QtQuick 2.15
import Velmora.Ui 1.0

// The layer over the code area while the whole program runs: it takes every
// click and wheel turn, and shows the running animation with its text.
Rectangle {
    id: cover
    objectName: "runningCover"
    color: "#80000000" // colour data

    MouseArea {
        objectName: "coverClicks"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: function(wheel) { wheel.accepted = true }
    }
    AnimatedImage {
        id: spinner
        objectName: "runningAnimation"
        anchors.centerIn: parent
        // In the very middle, also on a cover of an odd width.
        anchors.alignWhenCentered: false
        anchors.verticalCenterOffset: -runningText.height / 2
        width: 150 * Theme.hr
        height: width
        fillMode: Image.PreserveAspectFit
        // Read only while shown: nothing is loaded for a hidden cover.
        source: cover.visible ? Theme.common("vp/vp_running.gif") : ""
        playing: cover.visible
    }
    UiLabel {
        id: runningText
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: spinner.bottom
        anchors.topMargin: Theme.gapS
        role: "title"
        text: Tr.s("IDS_VP_IS_RUNNING", "Running")
    }
}
