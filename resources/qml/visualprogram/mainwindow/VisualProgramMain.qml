import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The visual-programming panel: one tab, the code tab.
Item {
    id: main

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Row {
            Layout.fillWidth: true
            UiTabButton {
                objectName: "codeTab"
                text: Tr.s("IDS_VP_CODE", "Code")
                checked: true
            }
        }
        CodeTabContent {
            objectName: "codeTabContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
