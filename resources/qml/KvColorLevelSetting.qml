import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Levels of the selected picture: per channel an input black point, gamma and
// white point and an output range, over the channel's histogram, with the
// shares of pixels between the input markers. Changes preview at most every
// 200 ms while "Preview" is ticked.
UiDialog {
    id: dialog

    pageName: "KvColorLevelSetting.qml"
    title: Tr.s("IDS_SHARPEN_EFFECT_THRESHOLD_UNIT", "Color scales")
    cardWidth: 560
    cardHeight: 600
    autoClose: false
    initialFocusItem: channelBox

    readonly property var channelNames: host && host.getChannelNames ? host.getChannelNames() : ["RGB", "R", "G", "B", "GRAY"]
    property int channel: 0
    property var lows: [0, 0, 0, 0, 0]
    property var gammas: [1.0, 1.0, 1.0, 1.0, 1.0]
    property var highs: [255, 255, 255, 255, 255]
    property var outLows: [0, 0, 0, 0, 0]
    property var outHighs: [255, 255, 255, 255, 255]
    property var shares: [0, 0, 0, 0]
    property bool pending: false
    property int imageSerial: 0

    function setAt(list, value) {
        var next = list.slice()
        next[channel] = value
        return next
    }
    // The gamma marker's level between the black and white points.
    function gammaLevel() {
        var low = lows[channel], high = highs[channel]
        return Math.round(low + (high - low) / Math.pow(2, gammas[channel]))
    }
    function showChannel() {
        lowSlider.value = lows[channel]
        gammaSlider.value = gammas[channel]
        highSlider.value = highs[channel]
        outLowSlider.value = outLows[channel]
        outHighSlider.value = outHighs[channel]
        if (host)
            host.updateColorLevelImage(channel)
        sendShares()
    }
    function sendShares() {
        if (host)
            host.updateColorLevelPercentage(channel, lows[channel], gammaLevel(), highs[channel])
    }
    function send(action) {
        if (!host)
            return
        host.doColorLevel({
            "doFlag": action,
            "channel_index": channel === 0 || channel === 4 ? channel : 0,
            "total_channels": 5,
            "input_low": lows, "input_gama": gammas, "input_high": highs,
            "output_low": outLows, "output_high": outHighs
        })
    }
    function changed() {
        if (throttle.running) {
            pending = true
            return
        }
        throttle.start()
    }

    Timer {
        id: throttle
        interval: 200
        onTriggered: {
            if (previewBox.checked)
                dialog.send("preview")
            dialog.sendShares()
            if (dialog.pending) {
                dialog.pending = false
                throttle.start()
            }
        }
    }
    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onNotifyPercentage(low, lowGamma, gammaHigh, high) { dialog.shares = [low, lowGamma, gammaHigh, high] }
        function onNotifyPreviewImage() { dialog.imageSerial++ }
        function onCallQmlRefeshImg() { dialog.imageSerial = 0 }
    }

    onConfirmRequested: { finish("confirm"); send("confirm") }
    onCancelRequested: { finish("cancel"); send("cancel") }
    onPageDataArrived: showChannel()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiComboBox {
            id: channelBox
            objectName: "channel"
            Layout.fillWidth: true
            label: Tr.s("IDS_CHANNEL", "Channel")
            model: dialog.channelNames
            onActivated: function(index) { dialog.channel = Math.max(0, Math.min(index, 4)); dialog.showChannel() }
        }
        Image {
            id: histogram
            objectName: "histogram"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Theme.w(256)
            Layout.preferredHeight: Theme.w(72)
            cache: false
            fillMode: Image.Stretch
            // Shown once the window has drawn a histogram for it.
            source: dialog.imageSerial > 0 ? "image://ColorLevelImage/" + dialog.channel + "_" + dialog.imageSerial : ""
        }
        RowLayout {
            objectName: "shares"
            Layout.fillWidth: true
            Repeater {
                model: 4
                UiLabel {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: dialog.shares[index] > 0 ? dialog.shares[index] + "%" : ""
                }
            }
        }
        UiValueSlider {
            id: lowSlider
            objectName: "inputLow"
            Layout.fillWidth: true
            label: Tr.s("IDS_LEVEL_INPUT_BLACK", "Input black")
            from: 0; to: 253
            onMoved: function(v) {
                var level = Math.min(Math.round(v), dialog.highs[dialog.channel] - 2)
                dialog.lows = dialog.setAt(dialog.lows, level)
                dialog.changed()
            }
        }
        UiValueSlider {
            id: gammaSlider
            objectName: "inputGamma"
            Layout.fillWidth: true
            label: Tr.s("IDS_LEVEL_GAMMA", "Gamma")
            from: 0.01; to: 9.99; stepSize: 0.01; decimals: 2
            onMoved: function(v) { dialog.gammas = dialog.setAt(dialog.gammas, v); dialog.changed() }
        }
        UiValueSlider {
            id: highSlider
            objectName: "inputHigh"
            Layout.fillWidth: true
            label: Tr.s("IDS_LEVEL_INPUT_WHITE", "Input white")
            from: 2; to: 255
            onMoved: function(v) {
                var level = Math.max(Math.round(v), dialog.lows[dialog.channel] + 2)
                dialog.highs = dialog.setAt(dialog.highs, level)
                dialog.changed()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapM
            UiValueSlider {
                id: outLowSlider
                objectName: "outputLow"
                Layout.fillWidth: true
                labelWidth: Theme.w(72)
                label: Tr.s("IDS_LEVEL_OUTPUT_BLACK", "Out black")
                from: 0; to: 255
                onMoved: function(v) { dialog.outLows = dialog.setAt(dialog.outLows, Math.round(v)); dialog.changed() }
            }
            UiValueSlider {
                id: outHighSlider
                objectName: "outputHigh"
                Layout.fillWidth: true
                labelWidth: Theme.w(72)
                label: Tr.s("IDS_LEVEL_OUTPUT_WHITE", "Out white")
                from: 0; to: 255
                value: 255
                onMoved: function(v) { dialog.outHighs = dialog.setAt(dialog.outHighs, Math.round(v)); dialog.changed() }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapL
            UiButton {
                objectName: "autoLevels"
                text: Tr.s("IDS_AUTO", "Auto")
                onClicked: if (dialog.host) dialog.host.doAutoColorLevel()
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
}
