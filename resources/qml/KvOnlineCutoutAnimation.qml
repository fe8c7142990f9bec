import QtQuick 2.15
import Velmora.Ui 1.0

// The wait of an online cut-out: a spinner over the window until the result
// is placed (the window closes the page) or 45 seconds have passed.
UiBusyOverlay {
    id: page

    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property int giveUpMs: 45000

    Timer {
        interval: page.giveUpMs
        running: true
        onTriggered: if (page.host) page.host.closeDialog("KvOnlineCutoutAnimation.qml", {})
    }
}
