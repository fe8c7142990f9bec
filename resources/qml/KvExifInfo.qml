import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// File information of the selected picture: a side list of four panels, one
// shown at a time (basic information first).
UiDialog {
    id: dialog

    pageName: "KvExifInfo.qml"
    title: Tr.s("IDS_EXPORT_GIF_FILE_INFO", "File Info")
    cardWidth: 640
    cardHeight: 480
    showCancel: false
    confirmText: Tr.s("IDS_EDIT_CLOSE", "Close")

    readonly property var panels: [
        {"text": Tr.s("IDS_BASIC_INFO", "Basic Information"), "file": "KvExifInfoBasic.qml"},
        {"text": Tr.s("IDS_IMAGE_INFO", "Image Information"), "file": "KvExifInfoImage.qml"},
        {"text": Tr.s("IDS_PHOTOGRAPHIC_PARA", "Photographic Parameter"), "file": "KvExifInfoPhotographic.qml"},
        {"text": Tr.s("IDS_RAW_DATA", "Raw Data"), "file": "KvExifInfoRaw.qml"}
    ]
    property int current: 0

    RowLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: Theme.gapS
            Repeater {
                model: dialog.panels
                delegate: UiTabButton {
                    objectName: "panelTab" + index
                    Layout.fillWidth: true
                    text: modelData.text
                    checked: dialog.current === index
                    onClicked: dialog.current = index
                }
            }
        }

        Loader {
            id: panel
            objectName: "exifPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: item ? item.implicitWidth : 0
            Layout.minimumHeight: item ? item.implicitHeight : 0
            source: dialog.panels[dialog.current].file
        }
    }
}
