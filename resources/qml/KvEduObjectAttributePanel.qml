import QtQuick 2.15
import Velmora.Ui 1.0

// The setting rows of the selected teaching object (tag "eduobj").
Column {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property string tag: "eduobj"
    property var rows: mainWindow ? mainWindow.eduObjSettingList : []

    spacing: Theme.gapS

    Repeater {
        model: panel.rows
        delegate: KvEduSettingRow {
            width: panel.width
            item: modelData
            tag: panel.tag
        }
    }
}
