import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The edit page: layers and history on the left, the work area that hosts the
// canvas in the middle, the object settings on the right.
Item {
    id: page

    readonly property var documents: typeof documentListModel !== "undefined" ? documentListModel : null
    property int documentCount: documents ? documents.length() : 0

    Connections {
        target: page.documents
        function onRowsInserted() { page.documentCount = page.documents.length() }
        function onRowsRemoved() { page.documentCount = page.documents.length() }
        function onModelReset() { page.documentCount = page.documents.length() }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        KvLeftObjectLayerListAndHistory {
            Layout.fillHeight: true
            Layout.preferredWidth: Theme.wf(268)
        }

        Rectangle {
            id: workArea
            objectName: "workArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.colors.moreDarkBg

            UiLabel {
                anchors.centerIn: parent
                visible: page.documentCount === 0
                role: "caption"
                text: Tr.s("IDS_WORKAREA_NO_DOCUMENT", "No document is open.")
            }
        }

        KvRightPanel {
            Layout.fillHeight: true
            Layout.preferredWidth: Theme.wf(Theme.workArea.rightPanelWidth)
        }
    }
}
