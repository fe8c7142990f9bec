import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// JPEG options: quality (1 to 12), the encoding and a size preview. Confirm
// writes the file named by "filePath" through the window and closes.
UiDialog {
    id: dialog

    pageName: "KvJPGOptionDlg.qml"
    title: Tr.s("IDS_JPEG_OPTIONS", "JPEG Options")
    cardWidth: 460
    cardHeight: 320
    autoClose: false

    readonly property string filePath: {
        var path = param("filePath")
        return path === null ? "" : path
    }
    readonly property int quality: Math.floor(qualitySlider.value * 25 / 3)
    readonly property bool optimized: encoding.currentIndex === 1
    readonly property bool progressive: encoding.currentIndex === 2
    property string sizeText: ""

    // kib: the estimate in KiB.
    function formatSize(kib) {
        if (kib > 1024 * 1024)
            return (kib / 1048576).toFixed(3) + " G"
        if (kib > 1024)
            return (kib / 1024).toFixed(3) + " M"
        return kib + " K"
    }
    function remember() {
        if (!host)
            return
        host.userOperRecord = { "jpgoptionparam": {
            "qualityindex": qualitySlider.value, "quality": quality,
            "preview": preview.checked, "typeoption": encoding.currentIndex } }
    }
    function requestEstimate() {
        if (preview.checked && filePath.length > 0)
            estimateTimer.restart()
    }

    onConfirmRequested: {
        remember()
        if (host)
            host.saveToJpgFile(filePath, quality, optimized, progressive, false)
        accept()
    }
    onCancelRequested: reject()

    Component.onCompleted: {
        var saved = host && host.userOperRecord ? host.userOperRecord.jpgoptionparam : undefined
        if (saved) {
            if (saved.qualityindex !== undefined)
                qualitySlider.value = Number(saved.qualityindex)
            if (saved.typeoption !== undefined)
                encoding.currentIndex = Number(saved.typeoption)
            if (saved.preview !== undefined)
                preview.checked = saved.preview === true || saved.preview === "true"
        }
        requestEstimate()
    }
    onPageDataArrived: requestEstimate()

    Timer {
        id: estimateTimer
        interval: 300
        repeat: false
        onTriggered: if (dialog.host) dialog.host.saveToJpgFile(dialog.filePath, dialog.quality,
                                                                dialog.optimized, dialog.progressive, true)
    }

    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onUpdateJpegFileSize(fileSize) { dialog.sizeText = dialog.formatSize(fileSize) }
    }

    GridLayout {
        anchors.fill: parent
        columns: 2
        columnSpacing: Theme.gapM
        rowSpacing: Theme.gapS

        UiLabel { text: Tr.s("IDS_JPEG_QUALITY", "Quality") }
        RowLayout {
            Layout.fillWidth: true
            QQC.Slider {
                id: qualitySlider
                objectName: "qualitySlider"
                Accessible.name: Tr.s("IDS_JPEG_QUALITY", "Quality")
                Layout.fillWidth: true
                from: 1
                to: 12
                stepSize: 1
                snapMode: QQC.Slider.SnapAlways
                value: 12
                onValueChanged: dialog.requestEstimate()
            }
            UiLabel { text: String(Math.round(qualitySlider.value)) }
        }

        UiLabel { text: Tr.s("IDS_JPEG_FORMAT", "Format") }
        QQC.ComboBox {
            id: encoding
            objectName: "encodingBox"
            Accessible.name: Tr.s("IDS_JPEG_FORMAT", "Format")
            Layout.fillWidth: true
            model: [Tr.s("IDS_JPEG_BASELINE", "Baseline (standard)"),
                    Tr.s("IDS_JPEG_BASELINE_OPTIMIZED", "Baseline optimized"),
                    Tr.s("IDS_JPEG_PROGRESSIVE", "Progressive")]
            onCurrentIndexChanged: dialog.requestEstimate()
        }

        QQC.CheckBox {
            id: preview
            objectName: "previewBox"
            text: Tr.s("IDS_JPEG_PREVIEW", "Preview")
            checked: true
            onCheckedChanged: dialog.requestEstimate()
        }
        UiLabel {
            objectName: "sizeLabel"
            text: preview.checked ? Tr.s("IDS_JPEG_FILE_SIZE", "File size:") + " " + dialog.sizeText : ""
        }
    }
}
