import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The play settings of the selected animated image: loop and the time each
// costume shows (and, beside the block programs, autoplay). Each control
// writes one property of the costume editor, which sends it to the object;
// the object's reports come back through the same properties.
Column {
    id: panel

    readonly property var ctl: typeof animatedController !== "undefined" ? animatedController : null
    property bool showAutoplay: false

    // The field's text as the interval written: empty or 0 is 1 ms, the most 240000 ms.
    function boundedInterval(text) {
        var ms = parseInt(text)
        if (isNaN(ms) || ms <= 0)
            return 1
        return Math.min(ms, 240000)
    }

    spacing: Theme.gapS
    enabled: !!ctl

    UiSwitch {
        objectName: "animatedAutoplay"
        visible: panel.showAutoplay
        text: Tr.s("IDS_ANIMATEDIMAGE_AUTOPLAY", "Play by itself")
        checked: !!panel.ctl && panel.ctl.isPlaying
        onToggled: if (panel.ctl) panel.ctl.isPlaying = checked
    }
    UiSwitch {
        objectName: "animatedLoop"
        text: Tr.s("IDS_ANIMATEDIMAGE_IF_LOOP", "Loop")
        checked: !!panel.ctl && panel.ctl.isLoop
        onToggled: if (panel.ctl) panel.ctl.isLoop = checked
    }
    RowLayout {
        width: panel.width
        spacing: Theme.gapS
        UiTextField {
            id: interval
            objectName: "animatedInterval"
            Layout.fillWidth: true
            label: Tr.s("IDS_ANIMATEDIMAGE_SHIFT_INTERVAL_SHORT", "Costume time")
            maximumLength: 6
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
            text: panel.ctl ? String(panel.ctl.shiftInterval) : "0"
            onAccepted: {
                var ms = panel.boundedInterval(text)
                text = String(ms)
                if (panel.ctl)
                    panel.ctl.shiftInterval = ms
            }
            Connections {
                target: panel.ctl
                ignoreUnknownSignals: true
                function onShiftIntervalChanged() { interval.text = String(panel.ctl.shiftInterval) }
            }
        }
        UiLabel {
            Layout.alignment: Qt.AlignBottom
            bottomPadding: Theme.gapS
            text: "ms"
        }
    }
}
