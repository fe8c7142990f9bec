import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC
import QtQuick.Templates 2.15 as T

// A tab of a tab row: the current tab is bold and underlined; its
// toolTipText (its text unless given) shows while the pointer rests on it.
T.TabButton {
    id: control

    property string toolTipText: text

    implicitWidth: Math.max(Theme.target, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Theme.target, contentItem.implicitHeight + topPadding + bottomPadding)
    leftPadding: Theme.gapL
    rightPadding: Theme.gapL
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.name: text

    QQC.ToolTip.visible: hovered && toolTipText.length > 0
    QQC.ToolTip.text: toolTipText
    QQC.ToolTip.delay: Theme.toolTipDelay

    contentItem: Text {
        text: control.text
        color: control.checked ? palette.windowText : Theme.colors.lightText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBody
        font.bold: control.checked
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        color: control.hovered ? palette.midlight : "transparent"
        border.width: control.visualFocus ? Theme.focusWidth : 0
        border.color: Theme.colors.primaryBd

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.px(3)
            visible: control.checked
            color: Theme.colors.btnPrimaryNormal
        }
    }
}
