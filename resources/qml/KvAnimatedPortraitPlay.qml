import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import com.kestrova.CKVAnimatedPreview 1.0

// The costumes of the animated image shown one after another, each for the
// object's frame interval; a click on the picture stops them, or starts again
// from the first.
UiDialog {
    id: dialog

    pageName: "KvAnimatedPortraitPlay.qml"
    title: Tr.s("IDS_EXPORT_GIF_PLAY", "Play")
    cardWidth: 640
    cardHeight: 560
    showConfirm: false
    cancelText: Tr.s("IDS_EDIT_CLOSE", "Close")
    onCancelRequested: reject()

    readonly property var costumes: typeof animatedController !== "undefined" ? animatedController : null
    property int index: 0

    Timer {
        id: stepper
        objectName: "portraitPlayTimer"
        // The editor hands on a positive interval (100 ms when the object gives none).
        interval: dialog.costumes ? Math.max(1, dialog.costumes.getExportPortraitInfo().interval || 100) : 100
        repeat: true
        running: dialog.costumes !== null
        onTriggered: {
            var next = dialog.costumes.previewNext(dialog.index)
            if (next < 0)
                stop()
            else
                dialog.index = next
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.moreDarkBg
        radius: Theme.radius
        CKVAnimatedPreview {
            objectName: "portraitPlayPreview"
            anchors.fill: parent
            anchors.margins: Theme.gapS
            portraitIndex: dialog.index
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                if (stepper.running) {
                    stepper.stop()
                } else {
                    dialog.index = 0
                    stepper.start()
                }
            }
        }
    }
}
