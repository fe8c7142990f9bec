import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The play settings of the selected video object: play and pause, position
// and remaining time, play rate, loop, volume, full screen. Every control
// writes one property of the video controller, which sends it to the object;
// the object's reports come back through the same properties.
Column {
    id: panel

    readonly property var ctl: typeof videoController !== "undefined" ? videoController : null

    spacing: Theme.gapS
    enabled: !!ctl

    RowLayout {
        width: panel.width
        spacing: Theme.gapS
        UiButton {
            objectName: "videoPlayButton"
            kind: "primary"
            readonly property bool playing: !!panel.ctl && panel.ctl.isPlaying
            text: (playing ? "\u2016 " : "\u25b6 ")
                  + (playing ? Tr.s("IDS_VIDEOOBJ_PAUSE", "Pause") : Tr.s("IDS_VIDEOOBJ_PLAY", "Play"))
            onClicked: if (panel.ctl) panel.ctl.isPlaying = !panel.ctl.isPlaying
        }
        UiSlider {
            id: progress
            objectName: "videoProgress"
            Layout.fillWidth: true
            label: Tr.s("IDS_VIDEOOBJ_POSITION", "Position")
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
            objectName: "videoLeftDuration"
            role: "caption"
            text: panel.ctl ? panel.ctl.leftDuration : "00:00:00"
        }
    }

    UiComboBox {
        objectName: "videoSpeed"
        width: panel.width
        label: Tr.s("IDS_VIDEOOBJ_SPEED_ADJUST", "Speed")
        model: ["0.5X", "1X", "1.5X", "2X"]
        currentIndex: panel.ctl ? Math.max(0, Math.min(3, panel.ctl.speed)) : 1
        onActivated: function(index) { if (panel.ctl) panel.ctl.speed = index }
    }

    UiSwitch {
        objectName: "videoRepeat"
        text: Tr.s("IDS_VIDEOOBJ_IF_LOOP", "Loop")
        checked: !!panel.ctl && panel.ctl.repeat
        onToggled: if (panel.ctl) panel.ctl.repeat = checked
    }

    RowLayout {
        width: panel.width
        spacing: Theme.gapS
        UiTextField {
            id: volumeField
            objectName: "videoVolume"
            Layout.preferredWidth: 96
            label: Tr.s("IDS_VIDEOOBJ_VOLUME", "Volume")
            validator: IntValidator { bottom: 0; top: 100 }
            text: panel.ctl ? String(panel.ctl.volume) : "0"
            onAccepted: if (panel.ctl) panel.ctl.volume = parseInt(text) || 0
            Connections {
                target: panel.ctl
                function onVolumeChanged() { volumeField.text = String(panel.ctl.volume) }
            }
        }
        UiLabel {
            text: "%"
        }
    }

    UiSwitch {
        objectName: "videoFullscreenWhenPlaying"
        text: Tr.s("IDS_VIDEOOBJ_FULLSCREEN_WHEN_PLAYING", "Full screen when playing")
        checked: !!panel.ctl && panel.ctl.fullscreen
        onToggled: if (panel.ctl) panel.ctl.fullscreen = checked
    }

    UiButton {
        objectName: "videoFullscreenButton"
        text: Tr.s("IDS_VIDEOOBJ_FULLSCREEN", "Full screen")
        onClicked: if (panel.ctl) panel.ctl.openFullScreenPlayer()
    }
}
