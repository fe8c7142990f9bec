import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// A check box with its text. For "y"/"n" settings: checked: v === "y", and
// write checked ? "y" : "n".
T.CheckBox {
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
        radius: Theme.px(3)
        color: control.checked ? Theme.colors.btnPrimaryNormal : control.palette.base
        border.width: control.visualFocus ? Theme.focusWidth : Theme.px(1)
        border.color: control.visualFocus ? Theme.colors.primaryBd : control.palette.mid

        UiLabel {
            anchors.centerIn: parent
            visible: control.checkState !== Qt.Unchecked
            text: control.checkState === Qt.PartiallyChecked ? "\u2013" : "\u2713"
            color: Theme.colors.btnPrimaryText
            font.bold: true
        }
    }

    contentItem: UiLabel {
        text: control.text
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: control.enabled ? control.palette.windowText : Theme.colors.disabledText
    }
}
