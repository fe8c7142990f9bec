import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Threshold of the selected picture: pixels at or above the level turn white,
// the others black, over the picture's luminance histogram.
UiDialog {
    id: dialog

    pageName: "KvThresholdValue.qml"
    title: Tr.s("IDS_LABEL_THRESHOLD_VALUE", "Threshold value")
    cardWidth: 520
    cardHeight: 360
    autoClose: false
    initialFocusItem: level.slider

    readonly property var control: typeof toningUIControl !== "undefined" ? toningUIControl : null
    property int imageSerial: 0

    function json() { return JSON.stringify({ "effecttype": 1011, "level": Math.round(level.value) }) }
    function send(action) {
        if (control)
            control.doEffectForQml(json(), action, "IDS_LABEL_THRESHOLD_VALUE")
    }

    Timer {
        id: histogramDelay
        interval: 100
        onTriggered: if (dialog.control) dialog.control.initThresholdImage(false)
    }
    Connections {
        target: dialog.control
        ignoreUnknownSignals: true
        function onNotifyPreviewImage() { dialog.imageSerial++ }
        function onCallQmlRefeshImg() { dialog.imageSerial = 0 }
    }

    onPreview: send(previewBox.checked ? "preview" : "cancel")
    onConfirmRequested: { send("confirm"); finish("confirm") }
    onCancelRequested: { send("cancel"); finish("cancel") }
    onPageDataArrived: {
        level.value = 128
        histogramDelay.start()
        if (previewBox.checked)
            send("preview")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        Image {
            objectName: "histogram"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Theme.w(256)
            Layout.preferredHeight: Theme.w(96)
            cache: false
            fillMode: Image.Stretch
            source: dialog.imageSerial > 0 ? "image://ThresholdDialogImage/" + dialog.imageSerial : ""
        }
        UiValueSlider {
            id: level
            objectName: "level"
            Layout.fillWidth: true
            label: Tr.s("IDS_LEVEL", "Level")
            from: 1
            to: 255
            value: 128
            onMoved: function(v) { dialog.requestPreview() }
        }
        UiCheckBox {
            id: previewBox
            objectName: "previewBox"
            text: Tr.s("IDS_PHOTO_PREVIEW", "Preview")
            checked: true
            onToggled: dialog.send(checked ? "preview" : "cancel")
        }
    }
}
