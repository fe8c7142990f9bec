import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC
import QtQuick.Templates 2.15 as T

// A push button. kind: "primary", "default", "warning" or "flat". A
// toolTipText shows while the pointer rests on the button.
T.Button {
    id: control

    property string kind: "default"
    property string toolTipText: ""

    readonly property color fillColor: !enabled ? Theme.colors.btnDisabled
                                     : kind === "primary" ? (down ? Theme.colors.btnPrimaryPressed
                                                            : hovered ? Theme.colors.btnPrimaryHover
                                                            : Theme.colors.btnPrimaryNormal)
                                     : kind === "warning" ? (down ? Theme.colors.btnWarningPressed
                                                            : hovered ? Theme.colors.btnWarningHover
                                                            : Theme.colors.btnWarningNormal)
                                     : kind === "flat" ? (down || checked ? palette.highlight
                                                          : hovered ? palette.midlight : "transparent")
                                     : (down ? Theme.colors.btnDefaultPressed
                                        : hovered ? Theme.colors.btnDefaultHover
                                        : palette.button)
    readonly property color labelColor: !enabled ? Theme.colors.btnDisabledText
                                      : kind === "primary" ? Theme.colors.btnPrimaryText
                                      : kind === "warning" ? Theme.colors.btnWarningText
                                      : kind === "flat" ? palette.windowText
                                      : palette.buttonText

    implicitWidth: Math.max(Theme.target, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Theme.target, contentItem.implicitHeight + topPadding + bottomPadding)
    leftPadding: Theme.pad
    rightPadding: Theme.pad
    topPadding: Theme.gapS
    bottomPadding: Theme.gapS
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.name: text
    Accessible.description: toolTipText

    QQC.ToolTip.visible: hovered && toolTipText.length > 0
    QQC.ToolTip.text: toolTipText
    QQC.ToolTip.delay: Theme.toolTipDelay

    contentItem: Text {
        text: control.text
        color: control.labelColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBody
        font.bold: control.kind === "primary"
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: Theme.radius
        color: control.fillColor
        border.width: control.visualFocus ? Theme.focusWidth : 0
        border.color: Theme.colors.primaryBd
    }
}
