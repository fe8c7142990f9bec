import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// An on/off switch with its text; on shows the knob at the right and the
// primary colour.
T.Switch {
    id: control

    implicitWidth: Math.max(Theme.target, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Theme.target, implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    spacing: Theme.gapS
    leftPadding: indicator.width + spacing
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.name: text

    indicator: Rectangle {
        x: 0
        y: (control.height - height) / 2
        implicitWidth: Theme.w(44)
        implicitHeight: Theme.w(24)
        radius: height / 2
        color: control.checked ? Theme.colors.btnPrimaryNormal : control.palette.mid
        border.width: control.visualFocus ? Theme.focusWidth : 0
        border.color: Theme.colors.primaryBd

        Rectangle {
            x: control.checked ? parent.width - width - Theme.px(3) : Theme.px(3)
            anchors.verticalCenter: parent.verticalCenter
            width: parent.height - Theme.px(6)
            height: width
            radius: width / 2
            color: control.palette.base
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }

    contentItem: UiLabel {
        text: control.text
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: control.enabled ? control.palette.windowText : Theme.colors.disabledText
    }
}
