import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// One panel of the file information: asks the window for its group of the
// selected picture's metadata when it is made and shows each field of rows
// (heading rows: {"heading": text}; field rows: {"key", "label"}). A key the
// window's map lacks shows an empty field.
Item {
    id: panel

    property string group: ""
    property var rows: []
    property var values: ({})
    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight

    function valueOf(key) {
        var value = values[key]
        return value === undefined || value === null ? "" : String(value)
    }

    Connections {
        target: panel.host
        ignoreUnknownSignals: true
        function onUpdateExifInfo(map) { panel.values = map || ({}) }
    }
    Component.onCompleted: if (host) host.requestExifInfo(group)

    GridLayout {
        id: grid
        anchors.left: parent.left
        anchors.right: parent.right
        columns: 2
        columnSpacing: Theme.gapM
        rowSpacing: Theme.gapS

        Repeater {
            model: panel.rows
            delegate: UiLabel {
                readonly property var row: modelData
                Layout.row: index
                Layout.column: 0
                Layout.columnSpan: row.heading !== undefined ? 2 : 1
                Layout.alignment: Qt.AlignTop
                role: row.heading !== undefined ? "heading" : "body"
                text: row.heading !== undefined ? row.heading : row.label + ":"
            }
        }
        Repeater {
            model: panel.rows
            delegate: UiLabel {
                readonly property var row: modelData
                objectName: row.key !== undefined ? "value_" + row.key : ""
                Layout.row: index
                Layout.column: 1
                Layout.fillWidth: true
                visible: row.heading === undefined
                wrapMode: Text.WrapAnywhere
                elide: Text.ElideNone
                text: row.key !== undefined ? panel.valueOf(row.key) : ""
            }
        }
    }
}
