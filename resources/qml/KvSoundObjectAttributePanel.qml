import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The play settings of the selected sound object: how it starts, play and
// position, volume, the pages it plays over, repeat, hiding, background sound
// and the cutting dialog. Every control writes one property of the sound
// controller, which sends it to the object; the object's reports come back
// through the same properties.
Column {
    id: panel

    readonly property var ctl: typeof soundController !== "undefined" ? soundController : null

    spacing: Theme.gapS
    enabled: !!ctl

    UiLabel {
        objectName: "soundTitle"
        width: panel.width
        role: "title"
        text: panel.ctl ? panel.ctl.metaData : ""
    }

    UiComboBox {
        objectName: "startCondition"
        width: panel.width
        label: Tr.s("IDS_SOUNDOBJ_START", "Start")
        model: [Tr.s("IDS_SOUNDOBJ_START_AUTO", "Auto"), Tr.s("IDS_SOUNDOBJ_START_CLICK", "Click")]
        currentIndex: panel.ctl ? Math.max(0, Math.min(1, panel.ctl.startCondition)) : 0
        onActivated: function(index) { if (panel.ctl) panel.ctl.startCondition = index }
    }

    RowLayout {
        width: panel.width
        spacing: Theme.gapS
        UiButton {
            objectName: "playButton"
            kind: "primary"
            // Pause while playing, play otherwise; the object reports when it ends.
            text: (panel.ctl && panel.ctl.isPlaying ? "\u2016 " : "\u25b6 ") + Tr.s("IDS_SOUNDOBJ_PLAY", "Play")
            Accessible.name: Tr.s("IDS_SOUNDOBJ_PLAY", "Play")
            Accessible.description: panel.ctl && panel.ctl.isPlaying ? Tr.s("IDS_SOUNDOBJ_PLAYING", "Playing") : ""
            onClicked: if (panel.ctl) panel.ctl.isPlaying = !panel.ctl.isPlaying
        }
        UiSlider {
            id: progress
            objectName: "progress"
            Layout.fillWidth: true
            label: Tr.s("IDS_SOUNDOBJ_POSITION", "Position")
            from: 0
            to: panel.ctl ? Math.max(1, panel.ctl.totalDuration) : 1
            live: false
            Accessible.description: panel.ctl ? panel.ctl.current : ""
            onPressedChanged: {
                if (!pressed && panel.ctl && Math.round(value) !== panel.ctl.currentPosition)
                    panel.ctl.currentPosition = Math.round(value)
            }
            Component.onCompleted: value = panel.ctl ? panel.ctl.currentPosition : 0
            Connections {
                target: panel.ctl
                function onCurrentPositionChanged() {
                    if (!progress.pressed)
                        progress.value = panel.ctl.currentPosition
                }
            }
        }
        UiLabel {
            objectName: "leftDuration"
            role: "caption"
            text: panel.ctl ? panel.ctl.leftDuration : "00:00"
        }
    }

    RowLayout {
        width: panel.width
        spacing: Theme.gapS
        UiButton {
            objectName: "muteButton"
            kind: "flat"
            text: (panel.ctl && panel.ctl.muted ? "\u2715 " : "\u266a ") + Tr.s("IDS_SOUNDOBJ_VOLUME", "Vol")
            Accessible.name: Tr.s("IDS_SOUNDOBJ_VOLUME", "Vol")
            onClicked: if (panel.ctl) panel.ctl.muted = !panel.ctl.muted
        }
        UiSlider {
            id: volume
            objectName: "volume"
            Layout.fillWidth: true
            label: Tr.s("IDS_SOUNDOBJ_VOLUME", "Vol")
            from: 0
            to: 100
            value: panel.ctl ? panel.ctl.volume : 0
            onMoved: if (panel.ctl) panel.ctl.volume = Math.round(value)
        }
        UiLabel {
            objectName: "volumeText"
            role: "caption"
            text: Math.round(volume.value) + "%"
        }
    }

    RowLayout {
        width: panel.width
        spacing: Theme.gapS
        UiRadioButton {
            objectName: "currentPage"
            text: Tr.s("IDS_SOUNDOBJ_CURRENT_PAGE", "Current Page")
            checked: !panel.ctl || panel.ctl.currentPage
            onToggled: if (panel.ctl && checked) panel.ctl.currentPage = true
        }
        UiRadioButton {
            id: rangeChoice
            objectName: "playRangeChoice"
            text: Tr.s("IDS_SOUNDOBJ_PLAY_RANGE", "Range")
            checked: !!panel.ctl && !panel.ctl.currentPage
            onToggled: if (panel.ctl && checked) panel.ctl.currentPage = false
        }
    }
    RowLayout {
        width: panel.width
        spacing: Theme.gapS
        UiSpinBox {
            id: range
            objectName: "playRange"
            label: Tr.s("IDS_SOUNDOBJ_PLAY_RANGE", "Range")
            enabled: rangeChoice.checked
            realFrom: 1
            realTo: 1
            // The document may have gained pages since the panel was shown.
            onActiveFocusChanged: if (activeFocus && panel.ctl) realTo = Math.max(1, panel.ctl.maxPage)
            onCommitted: function(v) { if (panel.ctl) panel.ctl.playRange = Math.round(v) }
            // Follows the object's reports (a typed value replaces any binding).
            function follow() {
                if (!panel.ctl)
                    return
                realTo = Math.max(1, panel.ctl.maxPage, panel.ctl.playRange)
                realValue = Math.max(1, panel.ctl.playRange)
            }
            Component.onCompleted: follow()
            Connections {
                target: panel.ctl
                function onPlayRangeChanged() { range.follow() }
            }
        }
        UiLabel {
            text: Tr.s("IDS_SOUNDOBJ_TO_STOP", "Stop")
        }
    }

    UiSwitch {
        objectName: "repeat"
        text: Tr.s("IDS_SOUNDOBJ_REPEAT", "Repeat")
        checked: !!panel.ctl && panel.ctl.repeat
        onToggled: if (panel.ctl) panel.ctl.repeat = checked
    }
    UiSwitch {
        objectName: "hideWhenPlay"
        text: Tr.s("IDS_SOUNDOBJ_HIDE_WHEN_PLAY", "Hide")
        checked: !!panel.ctl && panel.ctl.hideWhenPlay
        onToggled: if (panel.ctl) panel.ctl.hideWhenPlay = checked
    }
    UiSwitch {
        objectName: "backgroundSound"
        text: Tr.s("IDS_SOUNDOBJ_SET_BACKGROUND", "background")
        checked: !!panel.ctl && panel.ctl.backgroundSound
        onToggled: if (panel.ctl) panel.ctl.backgroundSound = checked
    }

    UiButton {
        objectName: "cutButton"
        text: Tr.s("IDS_SOUNDOBJ_CUT", "Cut")
        onClicked: if (panel.ctl) panel.ctl.soundCutting()
    }
}
