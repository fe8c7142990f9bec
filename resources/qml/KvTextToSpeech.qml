import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Text to speech: the typed text is spoken by the speech service with the
// chosen voice, speed, pitch and volume; every change plays it at once, and
// Start saves it and inserts it as a sound object. Without an account the
// dialog says what to fill in, and nothing is sent.
UiDialog {
    id: dialog

    pageName: "KvTextToSpeech.qml"
    title: Tr.s("IDS_TEXT_TO_SPEECH_TITLE", "Text to Speech")
    cardWidth: 640
    cardHeight: 480
    showConfirm: false
    showCancel: false
    autoClose: false

    readonly property var ctl: typeof textToSpeechController !== "undefined" ? textToSpeechController : null
    readonly property bool generating: !!ctl && ctl.isGenerating
    readonly property bool setUp: !!ctl && ctl.setupHint === ""
    property bool saving: false

    function params(operation) {
        return {
            "content": textArea.text,
            "speed": Math.round(speed.value),
            "pitch": Math.round(pitch.value),
            "volume": Math.round(volume.value),
            "engine": voice.currentIndex,
            "operation": operation
        }
    }
    function play() {
        if (ctl && setUp && textArea.text.length > 0)
            ctl.doTextToSpeech(params("play"))
    }
    function leave() {
        if (ctl)
            ctl.doCloseDialog()
        reject()
    }

    onCancelRequested: leave()
    Component.onCompleted: if (ctl) ctl.checkService()

    Connections {
        target: dialog.ctl
        // A failed save returns to editing.
        function onTextToSpeechFileFinished(file, success) {
            if (!success)
                dialog.saving = false
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiLabel {
            objectName: "setupHint"
            Layout.fillWidth: true
            Layout.preferredWidth: Theme.w(560)
            visible: !dialog.setUp
            wrapMode: Text.WordWrap
            text: dialog.ctl ? dialog.ctl.setupHint : ""
        }

        QQC.TextArea {
            id: textArea
            objectName: "speechText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Theme.w(80)
            enabled: !dialog.saving
            clip: true
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            placeholderText: Tr.s("IDS_TEXT_TO_SPEECH_INPUT_TIPS", "Type the text to speak")
            Accessible.name: Tr.s("IDS_TEXT_TO_SPEECH_TEXT", "Text")
        }

        UiComboBox {
            id: voice
            objectName: "speechVoice"
            Layout.fillWidth: true
            enabled: !dialog.saving
            label: Tr.s("IDS_TEXT_TO_SPEECH_CHOOSE_ENGINE", "Voice")
            model: dialog.ctl ? dialog.ctl.voiceEngine.map(function(v) { return v.name }) : []
            onActivated: dialog.play()
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiLabel {
                Layout.minimumWidth: implicitWidth
                text: Tr.s("IDS_TEXT_TO_SPEECH_SPEED", "Speed")
            }
            UiSlider {
                id: speed
                objectName: "speechSpeed"
                Layout.fillWidth: true
                enabled: !dialog.saving
                label: Tr.s("IDS_TEXT_TO_SPEECH_SPEED", "Speed")
                from: 0; to: 100; value: 50
                live: false
                onMoved: dialog.play()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiLabel {
                Layout.minimumWidth: implicitWidth
                text: Tr.s("IDS_TEXT_TO_SPEECH_PITCH", "Pitch")
            }
            UiSlider {
                id: pitch
                objectName: "speechPitch"
                Layout.fillWidth: true
                enabled: !dialog.saving
                label: Tr.s("IDS_TEXT_TO_SPEECH_PITCH", "Pitch")
                from: 0; to: 100; value: 50
                live: false
                onMoved: dialog.play()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiLabel {
                Layout.minimumWidth: implicitWidth
                text: Tr.s("IDS_TEXT_TO_SPEECH_VOLUME", "Volume")
            }
            UiSlider {
                id: volume
                objectName: "speechVolume"
                Layout.fillWidth: true
                enabled: !dialog.saving
                label: Tr.s("IDS_TEXT_TO_SPEECH_VOLUME", "Volume")
                from: 0; to: 100; value: 50
                live: false
                onMoved: dialog.play()
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.gapM
            UiLabel {
                objectName: "speechBusy"
                visible: dialog.generating
                role: "caption"
                text: dialog.saving ? Tr.s("IDS_TEXT_TO_SPEECH_SAVING", "Saving the speech…")
                                    : Tr.s("IDS_TEXT_TO_SPEECH_GENERATING", "Speaking…")
            }
            UiButton {
                objectName: "speechPlay"
                enabled: dialog.setUp && !dialog.saving && textArea.text.length > 0
                text: Tr.s("IDS_TEXT_TO_SPEECH_PLAY", "Play")
                onClicked: dialog.play()
            }
            UiButton {
                objectName: "speechCancel"
                text: Tr.s("IDS_BTN_CANCEL", "Cancel")
                onClicked: {
                    if (dialog.saving && dialog.ctl) {
                        dialog.ctl.doCancelTextToSpeech()
                        dialog.saving = false
                    } else {
                        dialog.leave()
                    }
                }
            }
            UiButton {
                objectName: "speechStart"
                kind: "primary"
                enabled: dialog.setUp && !dialog.saving && textArea.text.length > 0
                text: Tr.s("IDS_TEXT_TO_SPEECH_START", "Start")
                onClicked: {
                    if (!dialog.ctl)
                        return
                    // Saved at once from speech already complete; otherwise when it is.
                    dialog.saving = true
                    if (dialog.ctl.doTextToSpeech(dialog.params("saveclose")))
                        dialog.leave()
                }
            }
        }
    }
}
