import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC
import QtQuick.Templates 2.15 as T
import Velmora.Ui 1.0

// One palette button of the formula panels: its icon, or the text it inserts
// while the icon is missing, with its label as the tooltip. It takes no focus,
// so the formula input keeps its cursor.
T.Button {
    id: control

    property string iconSource: ""
    property string fallbackText: ""
    property string toolTipText: ""
    property bool active: false

    implicitWidth: Theme.w(40)
    implicitHeight: Theme.w(40)
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    Accessible.name: toolTipText !== "" ? toolTipText : fallbackText

    QQC.ToolTip.visible: hovered && toolTipText.length > 0
    QQC.ToolTip.text: toolTipText
    QQC.ToolTip.delay: Theme.toolTipDelay

    background: Rectangle {
        radius: Theme.px(4)
        // A light tile in both themes: the icons are drawn in dark ink.
        color: control.active || control.down || control.hovered ? Theme.colors.dialogHoverBg : Theme.colors.whiteBg
        border.width: control.active ? 2 : 1
        border.color: control.active ? Theme.colors.btnPrimaryNormal : Theme.colors.dialogBd
    }
    contentItem: Item {
        Image {
            id: picture
            anchors.fill: parent
            anchors.margins: Theme.px(4)
            source: control.iconSource
            sourceSize.width: width
            sourceSize.height: height
            fillMode: Image.PreserveAspectFit
            asynchronous: false
        }
        Text {
            anchors.centerIn: parent
            visible: picture.status !== Image.Ready
            text: control.fallbackText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            color: Theme.colors.blackText
        }
    }
}
