import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Templates 2.15 as T

// A list row with a title and an optional subtitle; the selected row shows the
// highlight and a leading bar.
T.ItemDelegate {
    id: row

    property string title: ""
    property string subtitle: ""
    property bool selected: false

    signal activated()

    implicitWidth: ListView.view ? ListView.view.width : implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(Theme.target, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: Theme.gapM
    rightPadding: Theme.gapM
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.name: title

    onClicked: activated()

    contentItem: ColumnLayout {
        spacing: 0

        UiLabel {
            Layout.fillWidth: true
            text: row.title
        }
        UiLabel {
            Layout.fillWidth: true
            visible: row.subtitle !== ""
            role: "caption"
            text: row.subtitle
        }
    }

    background: Rectangle {
        color: row.selected ? palette.highlight : row.hovered ? palette.midlight : "transparent"
        border.width: row.visualFocus ? Theme.focusWidth : 0
        border.color: Theme.colors.primaryBd

        Rectangle {
            width: Theme.px(4)
            height: parent.height
            visible: row.selected
            color: Theme.colors.btnPrimaryNormal
        }
    }
}
