import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// One colour to pick: a square with a checkerboard under translucent colours
// and a mark when selected. picked(color) on click, Space or Enter.
T.AbstractButton {
    id: control

    property color color: "transparent"   // colour data
    property string label: ""
    property bool selected: false
    property real size: Theme.target

    signal picked(color color)

    implicitWidth: size
    implicitHeight: size
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: (label !== "" ? label + " " : "") + String(color)

    onClicked: picked(color)
    Keys.onPressed: function(event) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            picked(color)
            event.accepted = true
        }
    }

    background: Rectangle {
        radius: Theme.px(3)
        color: control.palette.base
        border.width: control.visualFocus || control.selected ? Theme.focusWidth : Theme.px(1)
        border.color: control.visualFocus ? Theme.colors.primaryBd
                    : control.selected ? control.palette.highlight : control.palette.mid
        clip: true

        // Checkerboard: four squares are enough to show through a translucent colour.
        Grid {
            anchors.fill: parent
            anchors.margins: parent.border.width
            columns: 2
            visible: control.color.a < 1
            Repeater {
                model: 4
                Rectangle {
                    width: parent.width / 2
                    height: parent.height / 2
                    color: index === 1 || index === 2 ? control.palette.mid : control.palette.base
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: parent.border.width
            color: control.color
        }
        // The selected mark, not only a colour change.
        Rectangle {
            visible: control.selected
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: parent.border.width
            width: parent.width / 3
            height: width
            color: control.palette.highlight
        }
    }
}
