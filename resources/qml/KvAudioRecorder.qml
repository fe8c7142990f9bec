import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import com.kestrova.CKVWaveChart 1.0

// Recording a sound for a new sound object. The recorder is used only once the
// user allowed it; the take shows as a live waveform, plays back, can be
// recorded again and is saved as a new sound object on the page.
UiDialog {
    id: dialog

    pageName: "KvAudioRecorder.qml"
    title: Tr.s("IDS_SOUNDOBJ_RECORD_AUDIO", "Record Audio")
    cardWidth: 640
    cardHeight: 420
    showConfirm: false
    showCancel: false
    autoClose: false

    readonly property var ctl: typeof soundController !== "undefined" ? soundController : null
    readonly property bool ready: !!ctl && ctl.audioRecorderReady
    readonly property bool permitted: !!ctl && ctl.audioRecordPermit
    readonly property bool recording: !!ctl && ctl.audioRecording
    readonly property bool recorded: !!ctl && ctl.audioRecorded
    readonly property bool playing: !!ctl && ctl.playAudioRecord

    function leave() {
        if (ctl)
            ctl.doCloseDialog()
        reject()
    }

    onCancelRequested: leave()

    // Asked before the recorder is used: no recorder, refused, or not asked yet.
    ColumnLayout {
        objectName: "accessPanel"
        anchors.fill: parent
        spacing: Theme.gapM
        visible: !dialog.ready || !dialog.permitted

        UiLabel {
            objectName: "accessText"
            Layout.fillWidth: true
            // A width of its own, so the wrapped text does not size the card it wraps in.
            Layout.preferredWidth: Theme.w(560)
            wrapMode: Text.WordWrap
            text: !dialog.ready ? Tr.s("IDS_SOUNDOBJ_RECORD_AUDIO_NO_DEVICE_TIPS", "No audio recorder")
                  : dialog.ctl.audioRecordForbid
                    ? Tr.s("IDS_SOUNDOBJ_RERECORD_AUDIO_DEVICE_UNAVAILABLE", "Device Unavailable")
                    : Tr.s("IDS_APP_TITLE", "velmoracode") + " "
                      + Tr.s("IDS_SOUNDOBJ_RECORD_AUDIO_RECORD_PROMPT", "Access audio record device")
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.gapM
            UiButton {
                objectName: "confirmButton"
                visible: !dialog.ready || dialog.ctl.audioRecordForbid
                kind: "primary"
                text: Tr.s("IDS_BTN_CONFIRM", "Confirm")
                onClicked: dialog.leave()
            }
            UiButton {
                objectName: "forbidButton"
                visible: dialog.ready && !dialog.ctl.audioRecordForbid
                text: Tr.s("IDS_SOUNDOBJ_RERECORD_AUDIO_FORBID", "Forbid")
                onClicked: dialog.ctl.audioRecordForbid = true
            }
            UiButton {
                objectName: "permitButton"
                visible: dialog.ready && !dialog.ctl.audioRecordForbid
                kind: "primary"
                text: Tr.s("IDS_SOUNDOBJ_RERECORD_AUDIO_PREMIT", "Permit")
                onClicked: dialog.ctl.audioRecordPermit = true
            }
        }
    }

    // Recording, playing back and saving.
    ColumnLayout {
        objectName: "recordPanel"
        anchors.fill: parent
        spacing: Theme.gapM
        visible: dialog.ready && dialog.permitted

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.gapM

            // The level of the last recorded block.
            Rectangle {
                objectName: "levelBox"
                Layout.preferredWidth: Theme.w(16)
                Layout.fillHeight: true
                color: Theme.colors.moreDarkBg
                border.width: Theme.px(1)
                border.color: Theme.colors.mainBd
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: parent.height * Math.max(0, Math.min(1, dialog.ctl ? dialog.ctl.recorderLevel : 0))
                    color: Theme.colors.btnPrimaryNormal
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                UiLabel {
                    objectName: "recordHint"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width)
                    visible: !dialog.recording && !dialog.recorded
                    text: Tr.s("IDS_SOUNDOBJ_RECORD_AUDIO_RECORD_TIPS", "Press Record Button")
                }
                CKVWaveChart {
                    id: wave
                    objectName: "waveChart"
                    anchors.fill: parent
                    visible: dialog.recording || dialog.recorded
                    enabled: !dialog.playing
                    audioCutting: false
                    showHandler: dialog.recorded
                    Component.onCompleted: if (dialog.ctl) dialog.ctl.controlInit(wave)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapM
            UiButton {
                objectName: "rerecordButton"
                visible: dialog.recorded
                text: Tr.s("IDS_SOUNDOBJ_RERECORD_AUDIO", "Rerecord")
                onClicked: dialog.ctl.audioRecorded = false
            }
            Item { Layout.fillWidth: true }
            UiButton {
                objectName: "recordButton"
                kind: "primary"
                text: dialog.recording || dialog.playing ? "\u25a0 " + Tr.s("IDS_SOUNDOBJ_STOP", "Stop")
                      : dialog.recorded ? "\u25b6 " + Tr.s("IDS_SOUNDOBJ_PLAY", "Play")
                      : "\u25cf " + Tr.s("IDS_SOUNDOBJ_RECORD", "Record")
                onClicked: {
                    if (dialog.recorded)
                        dialog.ctl.playAudioRecord = !dialog.ctl.playAudioRecord
                    else
                        dialog.ctl.audioRecording = !dialog.ctl.audioRecording
                }
            }
            Item { Layout.fillWidth: true }
            UiButton {
                objectName: "saveButton"
                visible: dialog.recorded
                kind: "primary"
                text: Tr.s("IDS_FILE_SAVE", "Save")
                onClicked: {
                    var ctl = dialog.ctl
                    ctl.doSaveAudio(true)
                    dialog.leave()
                }
            }
        }
    }
}
