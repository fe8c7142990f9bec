import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// A slider. moved() comes while the user drags or steps it, never for a value
// the page sets; committed(value) once when a drag or key step ends with a new
// value. The wheel turns it only while it has the focus, so scrolling a panel
// never changes a value.
T.Slider {
    id: control

    property string label: ""
    // Values of a drag start, so a release without change commits nothing.
    property real pressValue: 0

    signal committed(real value)

    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null

    function stepTo(next) {
        var old = value
        value = next
        if (value !== old)
            moved()
    }

    implicitWidth: Math.max(Theme.w(160), implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Theme.target
    leftPadding: Theme.gapS
    rightPadding: Theme.gapS
    stepSize: 1
    snapMode: T.Slider.SnapAlways
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    wheelEnabled: activeFocus

    Accessible.name: label

    onPressedChanged: {
        if (pressed)
            pressValue = value
        else if (value !== pressValue)
            committed(value)
    }
    // Wheel turns and Home/End/Page steps move without a press.
    onMoved: if (!pressed) committed(value)
    onHoveredChanged: if (host && host.setSliderComboBoxCustomCursor) host.setSliderComboBoxCustomCursor(hovered)

    Keys.onPressed: function(event) {
        var page = (stepSize > 0 ? stepSize : (to - from) / 100) * 10
        if (event.key === Qt.Key_Home)
            stepTo(from)
        else if (event.key === Qt.Key_End)
            stepTo(to)
        else if (event.key === Qt.Key_PageUp)
            stepTo(Math.min(to, value + page))
        else if (event.key === Qt.Key_PageDown)
            stepTo(Math.max(from, value - page))
        else
            return
        event.accepted = true
    }

    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: control.availableWidth
        height: Theme.px(4)
        radius: height / 2
        color: control.palette.mid

        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: parent.radius
            color: control.enabled ? Theme.colors.btnPrimaryNormal : Theme.colors.btnDisabled
        }
    }

    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: Theme.w(20)
        implicitHeight: Theme.w(20)
        radius: width / 2
        color: control.pressed ? Theme.colors.btnPrimaryPressed : control.palette.base
        border.width: control.visualFocus ? Theme.focusWidth : Theme.px(1)
        border.color: control.visualFocus ? Theme.colors.primaryBd : control.palette.mid
    }
}
