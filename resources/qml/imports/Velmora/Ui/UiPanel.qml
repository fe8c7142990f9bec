import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Templates 2.15 as T

// Root of the side panels: a title over the content, on the panel surface.
T.Pane {
    id: panel

    property string title: ""
    default property alias content: body.data

    padding: Theme.gapM

    background: Rectangle {
        color: Theme.colors.layermainBg
        border.width: 1
        border.color: Theme.colors.bordDefaultNormal
    }

    contentItem: ColumnLayout {
        spacing: Theme.gapS

        UiLabel {
            Layout.fillWidth: true
            visible: panel.title !== ""
            role: "title"
            text: panel.title
        }

        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
