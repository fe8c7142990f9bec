import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The video export: file name, folder, size and quality. Confirm plays the
// pages as a recorded show; the video is made when it ends.
UiDialog {
    id: dialog

    pageName: "KvExportVideo.qml"
    title: Tr.s("IDS_EXPORT_VIDEO", "Export video")
    cardWidth: 480
    cardHeight: 340
    autoClose: false
    confirmText: Tr.s("IDS_EXPORT_VIDEO_START", "Record")
    confirmEnabled: fileName.text.trim().length > 0 && folder.text.trim().length > 0

    readonly property var sizes: ["1920*1080", "1280*720", "854*480"]

    onConfirmRequested: {
        if (!host)
            return
        host.videoExport({ "filename": fileName.text.trim(), "destDir": folder.text.trim(),
                           "resolution": sizes[size.currentIndex], "bitRateIndex": quality.currentIndex })
    }
    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiTextField {
            id: fileName
            objectName: "videoFileName"
            Layout.fillWidth: true
            label: Tr.s("IDS_EXPORT_VIDEO_NAME", "File name")
            text: "presentation"
            refusedCharacters: "/\\:*?\"<>|"
        }
        UiTextField {
            id: folder
            objectName: "videoFolder"
            Layout.fillWidth: true
            label: Tr.s("IDS_EXPORT_VIDEO_FOLDER", "Folder")
            text: dialog.host ? dialog.host.curDirectory : ""
        }
        UiComboBox {
            id: size
            objectName: "videoResolution"
            Layout.fillWidth: true
            label: Tr.s("IDS_EXPORT_VIDEO_SIZE_LABEL", "Size")
            model: dialog.sizes
            currentIndex: 1
        }
        UiComboBox {
            id: quality
            objectName: "videoBitRate"
            Layout.fillWidth: true
            label: Tr.s("IDS_EXPORT_VIDEO_QUALITY", "Quality")
            model: [Tr.s("IDS_EXPORT_VIDEO_Q1", "Lowest"), Tr.s("IDS_EXPORT_VIDEO_Q2", "Low"),
                    Tr.s("IDS_EXPORT_VIDEO_Q3", "Standard"), Tr.s("IDS_EXPORT_VIDEO_Q4", "High"),
                    Tr.s("IDS_EXPORT_VIDEO_Q5", "Highest")]
            currentIndex: 2
        }
    }
}
