import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The camera RAW development: the reader ("rawReader") decodes the file on its
// own thread with the settings chosen here; the preview and the histogram
// follow each change. Confirm decodes at full size and opens the picture.
UiDialog {
    id: dialog

    pageName: "KvRawImageOpen.qml"
    title: Tr.s("IDS_RAW_OPEN_TITLE", "Open RAW photo")
    cardWidth: 900
    cardHeight: 620
    autoClose: false

    readonly property var reader: typeof rawReader !== "undefined" ? rawReader : null
    property string file: ""
    // Bumped when a decode ends, so the pictures are asked again.
    property int generation: 0
    property bool decoding: false
    property bool failed: false

    function settings(preview) {
        return {
            "autoBrightness": autoBrightness.checked,
            "brightness": brightness.value,
            "RAWQuality": quality.currentIndex,
            "whiteBalance": whiteBalance.currentIndex,
            "customWhiteBalance": 6500,
            "customWhiteBalanceGreen": 1.0,
            "outputColorSpace": outputSpace.currentIndex + 1,
            "sixteenBitsImage": sixteen.checked ? 1 : 0,
            "halfSizeColorImage": preview ? 1 : 0,
            "expoCorrection": exposure.value !== 0,
            "expoCorrectionShift": exposure.value,
            "expoCorrectionHighlight": 0.0,
            "unclipColors": 0,
            "caMultiplier_0": 1.0,
            "caMultiplier_1": 1.0
        }
    }
    function develop() {
        if (reader && file !== "") {
            decoding = true
            reader.readWithThread(file, settings(true), true)
        }
    }

    Connections {
        target: dialog.reader
        ignoreUnknownSignals: true
        function onReadedPercent(percent) {
            if (percent === 100) {
                dialog.decoding = false
                dialog.generation++
            }
        }
        function onOpenRawFileFailed() {
            dialog.decoding = false
            dialog.failed = true
        }
    }
    Timer {
        id: changed
        interval: 150
        onTriggered: dialog.develop()
    }

    onPageDataArrived: {
        file = param("file") || ""
        failed = false
        if (reader) {
            reader.initForNewRawFile()
            reader.getCameraInfoForQml(file)
        }
        develop()
    }
    onConfirmRequested: {
        // The picture that opens is decoded at full size with the same settings.
        if (reader && file !== "")
            reader.readWithThread(file, settings(false), false)
        accept()
    }
    onCancelRequested: reject()

    RowLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.gapS
            UiLabel {
                Layout.fillWidth: true
                role: "caption"
                elide: Text.ElideMiddle
                text: {
                    var info = dialog.reader ? dialog.reader.cameraInfo : null
                    var camera = info && info.make ? " · " + info.make + " " + (info.model || "") : ""
                    return dialog.file.replace(/^.*[\\/]/, "") + camera
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: Theme.colors.darkBg
                Image {
                    objectName: "rawPreview"
                    anchors.fill: parent
                    anchors.margins: 4
                    fillMode: Image.PreserveAspectFit
                    cache: false
                    source: dialog.generation > 0 ? "image://CodeImg/rawreadpreview?n=" + dialog.generation : ""
                }
                QQC.BusyIndicator {
                    anchors.centerIn: parent
                    running: dialog.decoding
                    visible: running
                }
                UiLabel {
                    anchors.centerIn: parent
                    visible: dialog.failed
                    color: "white"
                    text: Tr.s("IDS_OPEN_FILE_FAILED", "Can't open this file:")
                }
            }
        }
        ColumnLayout {
            Layout.preferredWidth: Theme.w(260)
            Layout.fillHeight: true
            spacing: Theme.gapS
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.w(110)
                color: Theme.colors.moreDarkBg
                Image {
                    id: histogram
                    objectName: "rawHistogram"
                    anchors.fill: parent
                    cache: false
                    source: dialog.generation > 0
                            ? "image://CodeImg/rawreadhistogram?width=" + Math.round(width) + "&height="
                              + Math.round(height) + "&n=" + dialog.generation : ""
                }
            }
            UiLabel { text: Tr.s("IDS_RAW_EXPOSURE", "Exposure") }
            QQC.Slider {
                id: exposure
                objectName: "rawExposure"
                Accessible.name: Tr.s("IDS_RAW_EXPOSURE", "Exposure")
                Layout.fillWidth: true
                from: -5; to: 5; stepSize: 0.5; value: 0
                onMoved: changed.restart()
                onValueChanged: changed.restart()
            }
            UiLabel { text: Tr.s("IDS_RAW_BRIGHTNESS", "Brightness") }
            QQC.Slider {
                id: brightness
                objectName: "rawBrightness"
                Accessible.name: Tr.s("IDS_RAW_BRIGHTNESS", "Brightness")
                Layout.fillWidth: true
                from: 0.1; to: 4; stepSize: 0.1; value: 1
                onMoved: changed.restart()
            }
            QQC.CheckBox {
                id: autoBrightness
                objectName: "rawAutoBrightness"
                checked: true
                text: Tr.s("IDS_RAW_AUTO_BRIGHTNESS", "Automatic brightness")
                onToggled: changed.restart()
            }
            UiLabel { text: Tr.s("IDS_RAW_WHITE_BALANCE", "White balance") }
            QQC.ComboBox {
                id: whiteBalance
                objectName: "rawWhiteBalance"
                Accessible.name: Tr.s("IDS_RAW_WHITE_BALANCE", "White balance")
                Layout.fillWidth: true
                model: [Tr.s("IDS_RAW_WB_NONE", "None"), Tr.s("IDS_RAW_WB_CAMERA", "Camera"),
                        Tr.s("IDS_RAW_WB_AUTO", "Automatic")]
                currentIndex: 1
                onActivated: changed.restart()
            }
            UiLabel { text: Tr.s("IDS_RAW_QUALITY", "Demosaicing") }
            QQC.ComboBox {
                id: quality
                objectName: "rawQuality"
                Accessible.name: Tr.s("IDS_RAW_QUALITY", "Demosaicing")
                Layout.fillWidth: true
                model: ["Bilinear", "VNG", "PPG", "AHD", "DCB", "DHT", "AAHD"]
                currentIndex: 0
                onActivated: changed.restart()
            }
            UiLabel { text: Tr.s("IDS_RAW_OUTPUT_SPACE", "Colour space") }
            QQC.ComboBox {
                id: outputSpace
                objectName: "rawOutputSpace"
                Accessible.name: Tr.s("IDS_RAW_OUTPUT_SPACE", "Colour space")
                Layout.fillWidth: true
                model: ["sRGB", "Adobe RGB (1998)", "Wide Gamut RGB", "ProPhoto RGB"]
                onActivated: changed.restart()
            }
            QQC.CheckBox {
                id: sixteen
                objectName: "rawSixteenBits"
                text: Tr.s("IDS_RAW_16_BITS", "16 bits a channel")
            }
            Item { Layout.fillHeight: true }
        }
    }
}
