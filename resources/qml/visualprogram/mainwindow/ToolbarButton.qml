import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Velmora.Ui 1.0

// A button of the block panel's toolbar: an optional icon of the common skin
// before an optional text, white on the toolbar's own fill (a vertical
// gradient when two colours are given).
T.Button {
    id: control

    // The icon under the common skin folder ("vp/delete.svg"); none when empty.
    property string iconName: ""
    property string toolTipText: ""
    property color fill: "#33435B" // colour data
    // Top and bottom colours of a gradient fill; the plain fill when empty.
    property var gradientColours: []

    readonly property real side: Math.round(Theme.h(20))
    implicitWidth: Math.max(Theme.target, content.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Theme.h(36), content.implicitHeight + topPadding + bottomPadding)
    leftPadding: Theme.gapM
    rightPadding: Theme.gapM
    topPadding: Theme.px(4)
    bottomPadding: Theme.px(4)
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    opacity: enabled ? 1 : 0.45

    Accessible.name: text !== "" ? text : toolTipText
    Accessible.description: toolTipText

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Row {
            id: content
            anchors.centerIn: parent
            spacing: Theme.px(6)
            Image {
                id: icon
                objectName: "toolbarIcon"
                visible: control.iconName !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: control.side
                height: control.side
                sourceSize: Qt.size(control.side, control.side)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: control.iconName !== "" ? Theme.common(control.iconName) : ""
                Accessible.ignored: true
            }
            Text {
                visible: control.text !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                color: "white" // colour data
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontCaption
                textFormat: Text.PlainText
            }
        }
    }

    background: Rectangle {
        radius: Theme.radius
        color: control.down ? Qt.darker(control.fill, 1.2) : control.hovered ? Qt.lighter(control.fill, 1.15)
                                                                              : control.fill
        gradient: control.gradientColours.length === 2 ? bar : null
        border.width: control.visualFocus ? Theme.focusWidth : 0
        border.color: Theme.colors.primaryBd
        Gradient {
            id: bar
            GradientStop { position: 0; color: control.gradientColours[0] || "transparent" }
            GradientStop { position: 1; color: control.gradientColours[1] || "transparent" }
        }
    }
}
