import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// File information, the raw data: the picture's XMP packet as it was read,
// with a button that copies all of it.
Item {
    id: panel

    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property string rawText: ""

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Connections {
        target: panel.host
        ignoreUnknownSignals: true
        function onUpdateExifInfo(map) { panel.rawText = map && map.raw_text ? String(map.raw_text) : "" }
    }
    Component.onCompleted: if (host) host.requestExifInfo("original")

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: Theme.gapS

        QQC.ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Theme.h(120)
            clip: true
            QQC.TextArea {
                objectName: "rawText"
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                text: panel.rawText
                Accessible.name: Tr.s("IDS_RAW_DATA", "Raw Data")
            }
        }
        UiButton {
            objectName: "copyAll"
            Layout.alignment: Qt.AlignRight
            text: Tr.s("IDS_COPY_ALL", "Copy All")
            enabled: panel.rawText.length > 0
            onClicked: if (panel.host) panel.host.copyToClipboard(panel.rawText)
        }
    }
}
