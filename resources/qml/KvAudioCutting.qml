import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import com.kestrova.CKVWaveChart 1.0

// Cutting the selected sound object's sound: select a range on the waveform,
// play it, delete it (undoably), set the fades; OK saves the edited sound and
// the object loads it.
UiDialog {
    id: dialog

    pageName: "KvAudioCutting.qml"
    title: Tr.s("IDS_SOUNDOBJ_CUT", "Audio Cutting")
    cardWidth: 720
    cardHeight: 460
    confirmText: Tr.s("IDS_BTN_CONFIRM", "OK")
    cancelText: Tr.s("IDS_BTN_CANCEL", "Cancel")
    autoClose: false
    // Enter plays nothing by accident: OK is pressed, not keyed.
    enterAction: "none"

    readonly property var ctl: typeof soundController !== "undefined" ? soundController : null
    readonly property bool playing: !!ctl && ctl.playAudioRecord
    // Which fade the setting box shows: "", "in" or "out".
    property string fade: ""

    onConfirmRequested: {
        var ctl = dialog.ctl
        if (ctl) {
            ctl.doSaveAudio(false)
            ctl.doCloseDialog()
        }
        accept()
    }
    onCancelRequested: {
        if (ctl)
            ctl.doCloseDialog()
        reject()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        CKVWaveChart {
            id: wave
            objectName: "waveChart"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Theme.h(120)
            audioCutting: true
            Component.onCompleted: if (dialog.ctl) dialog.ctl.controlInit(wave)
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiButton {
                objectName: "playButton"
                kind: "primary"
                // Usable once the waveform shows its handles (the decode has ended).
                enabled: wave.showHandler
                text: dialog.playing ? "\u25a0 " + Tr.s("IDS_SOUNDOBJ_STOP", "Stop")
                                     : "\u25b6 " + Tr.s("IDS_SOUNDOBJ_PLAY", "Play")
                onClicked: dialog.ctl.playAudioRecord = !dialog.ctl.playAudioRecord
            }
            UiButton {
                objectName: "undoButton"
                enabled: !!dialog.ctl && dialog.ctl.canUndo
                text: Tr.s("IDS_EDIT_UNDO", "Undo")
                onClicked: dialog.ctl.undo()
            }
            UiButton {
                objectName: "redoButton"
                enabled: !!dialog.ctl && dialog.ctl.canRedo
                text: Tr.s("IDS_EDIT_REDO", "Redo")
                onClicked: dialog.ctl.redo()
            }
            UiButton {
                objectName: "deleteButton"
                kind: "warning"
                enabled: !!dialog.ctl && dialog.ctl.beSelected
                text: Tr.s("IDS_SOUNDOBJ_DELETE_RANGE", "Delete")
                onClicked: dialog.ctl.deleteSelected()
            }
            Item { Layout.fillWidth: true }
            UiButton {
                objectName: "fadeInButton"
                kind: dialog.fade === "in" ? "primary" : "default"
                text: Tr.s("IDS_SOUNDOBJ_FADE_IN", "Fade In")
                onClicked: dialog.fade = dialog.fade === "in" ? "" : "in"
            }
            UiButton {
                objectName: "fadeOutButton"
                kind: dialog.fade === "out" ? "primary" : "default"
                text: Tr.s("IDS_SOUNDOBJ_FADE_OUT", "Fade Out")
                onClicked: dialog.fade = dialog.fade === "out" ? "" : "out"
            }
        }

        // The setting box of the fade chosen above: seconds in tenths, 0 to 10.
        RowLayout {
            objectName: "fadeSetting"
            Layout.fillWidth: true
            spacing: Theme.gapM
            visible: dialog.fade !== ""
            UiLabel {
                text: Tr.s("IDS_SOUNDOBJ_FADEINOUT_SETUP", "Setting")
            }
            UiSlider {
                id: fadeSlider
                objectName: "fadeSlider"
                Layout.fillWidth: true
                label: dialog.fade === "out" ? Tr.s("IDS_SOUNDOBJ_FADE_OUT", "Fade Out")
                                             : Tr.s("IDS_SOUNDOBJ_FADE_IN", "Fade In")
                from: 0
                to: 100
                value: !dialog.ctl ? 0 : dialog.fade === "out" ? dialog.ctl.audioFadeOut : dialog.ctl.audioFadeIn
                onMoved: {
                    if (!dialog.ctl)
                        return
                    if (dialog.fade === "out")
                        dialog.ctl.audioFadeOut = Math.round(value)
                    else
                        dialog.ctl.audioFadeIn = Math.round(value)
                }
            }
            UiLabel {
                objectName: "fadeText"
                text: !dialog.ctl ? "0.0"
                      : (dialog.fade === "out" ? dialog.ctl.audioFadeOutString : dialog.ctl.audioFadeInString) + " s"
            }
        }
    }
}
