import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// A round choice among its siblings (radio buttons of one parent exclude each
// other; a ButtonGroup joins others).
T.RadioButton {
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
        implicitWidth: Theme.w(24)
        implicitHeight: Theme.w(24)
        radius: width / 2
        color: control.palette.base
        border.width: control.visualFocus ? Theme.focusWidth : Theme.px(1)
        border.color: control.visualFocus || control.checked ? Theme.colors.primaryBd : control.palette.mid

        Rectangle {
            anchors.centerIn: parent
            width: parent.width / 2
            height: width
            radius: width / 2
            visible: control.checked
            color: Theme.colors.btnPrimaryNormal
        }
    }

    contentItem: UiLabel {
        text: control.text
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: control.enabled ? control.palette.windowText : Theme.colors.disabledText
    }
}
