import QtQuick 2.15
import Velmora.Ui 1.0

// The settings. Its pages take effect as they change; closing the page (×,
// Escape or Close) ends it, and the window then writes what changed.
UiDialog {
    id: dialog

    pageName: "KvSetup.qml"
    title: Tr.s("IDS_SETUP", "Settings")
    cardWidth: 560
    cardHeight: 420
    showCancel: false
    confirmText: Tr.s("IDS_EDIT_CLOSE", "Close")
    enterAction: "none"

    // One page for now: colour management.
    KvSetupColorSpace {
        objectName: "colourSpacePage"
        anchors.fill: parent
    }
}
