import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// A tab of a tab row: the current tab is bold and underlined.
T.TabButton {
    id: control

    implicitWidth: Math.max(Theme.target, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Theme.target, contentItem.implicitHeight + topPadding + bottomPadding)
    leftPadding: Theme.gapL
    rightPadding: Theme.gapL
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.name: text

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
