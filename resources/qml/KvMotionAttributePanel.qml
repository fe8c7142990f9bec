import QtQuick 2.15
import Velmora.Ui 1.0

// The motion rows of the selected object (tag "motionobj"), with the
// warnings the window gives before a motion plays.
Column {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property var rows: mainWindow ? mainWindow.motionSettingList : []
    property string warning: ""

    spacing: Theme.gapS

    Connections {
        target: panel.mainWindow
        ignoreUnknownSignals: true
        function onMotionPanelToast(text) { panel.warning = text }
        function onMotionSettingListChanged() { panel.warning = "" }
    }

    UiLabel {
        width: parent.width
        visible: panel.rows.length > 0
        text: Tr.s("IDS_MOTIONATTRIBUTE_TITLE", "Motion")
    }
    Repeater {
        model: panel.rows
        delegate: KvEduSettingRow {
            width: panel.width
            item: modelData
            tag: "motionobj"
        }
    }
    UiLabel {
        objectName: "motionWarning"
        width: parent.width
        visible: panel.warning !== ""
        role: "caption"
        wrapMode: Text.WordWrap
        text: panel.warning
    }
}
