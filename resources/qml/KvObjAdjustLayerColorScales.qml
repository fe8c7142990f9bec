import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// Levels of a levels adjustment layer: per channel the input black point,
// gamma and white point and the output range, over the histogram of what lies
// below the layer, with the shares of pixels between the input markers.
AdjustLayerPage {
    id: layerPage
    kind: 1000
    title: Tr.s("IDS_SHARPEN_EFFECT_THRESHOLD_UNIT", "Color scales")

    readonly property var channelNames: host && host.getChannelNames ? host.getChannelNames(false) : ["RGB", "R", "G", "B"]
    property int channel: 0
    property int imageSerial: 0
    property var shares: [0, 0, 0, 0]
    function keyOf(index) { return ["low_input", "gamma", "high_input", "low_output", "high_output"][index] }
    function neutralOf(index) { return [0, 1.0, 255, 0, 255][index] }
    function levelAt(index) { return numbers(keyOf(index), 5, neutralOf(index))[channel] }
    function showValues() {
        for (var i = 0; i < rows.count; ++i) {
            if (rows.itemAt(i))
                rows.itemAt(i).value = levelAt(i)
        }
        showShares()
    }
    function showChannel() {
        showValues()
        if (control)
            control.updateColorScaleImage(channel)
    }
    function showShares() {
        if (!control || !control.colorScalePercentages)
            return
        var low = levelAt(0), high = levelAt(2)
        var gammaLevel = Math.round(low + (high - low) / Math.pow(2, levelAt(1)))
        shares = control.colorScalePercentages(channel, low, gammaLevel, high)
    }
    function change(index, v, action) {
        var list = numbers(keyOf(index), 5, neutralOf(index))
        list[channel] = index === 1 ? Math.round(v * 100) / 100 : Math.round(v)
        var changes = { "clamp_input": false, "clamp_output": false }
        changes[keyOf(index)] = list
        send(changes, action)
        showShares()
    }

    // After the rows are complete (the first reading comes while they are made).
    onLoaded: Qt.callLater(showValues)

    Timer {
        // The layer's picture is ready once the panel has been laid out.
        interval: 100
        running: true
        onTriggered: if (layerPage.control) { layerPage.control.initColorScaleImage(); layerPage.showShares() }
    }
    Connections {
        target: layerPage.control
        ignoreUnknownSignals: true
        function onNotifyPreviewImage() { layerPage.imageSerial++ }
        function onCallQmlRefeshImg() { layerPage.imageSerial = 0 }
    }

    UiComboBox {
        objectName: "channel"
        Layout.fillWidth: true
        label: Tr.s("IDS_CHANNEL", "Channel")
        model: layerPage.channelNames
        onActivated: function(index) { layerPage.channel = Math.max(0, Math.min(index, 3)); layerPage.showChannel() }
    }
    Image {
        objectName: "histogram"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Theme.w(256)
        Layout.preferredHeight: Theme.w(72)
        cache: false
        fillMode: Image.Stretch
        Accessible.ignored: true
        source: layerPage.imageSerial > 0 ? "image://ColorLevelImage/" + layerPage.channel + "_" + layerPage.imageSerial : ""
    }
    RowLayout {
        objectName: "shares"
        Layout.fillWidth: true
        Repeater {
            model: 4
            UiLabel {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: layerPage.shares[index] > 0 ? layerPage.shares[index] + "%" : ""
            }
        }
    }
    Repeater {
        id: rows
        model: [
            { "label": Tr.s("IDS_LEVEL_INPUT_BLACK", "Input black"), "from": 0, "to": 253, "dec": 0 },
            { "label": Tr.s("IDS_LEVEL_GAMMA", "Gamma"), "from": 0.01, "to": 9.99, "dec": 2 },
            { "label": Tr.s("IDS_LEVEL_INPUT_WHITE", "Input white"), "from": 2, "to": 255, "dec": 0 },
            { "label": Tr.s("IDS_LEVEL_OUTPUT_BLACK", "Output black"), "from": 0, "to": 255, "dec": 0 },
            { "label": Tr.s("IDS_LEVEL_OUTPUT_WHITE", "Output white"), "from": 0, "to": 255, "dec": 0 }
        ]
        UiValueSlider {
            objectName: layerPage.keyOf(index)
            Layout.fillWidth: true
            label: modelData.label
            from: modelData.from; to: modelData.to
            decimals: modelData.dec
            stepSize: modelData.dec > 0 ? 0.01 : 1
            Component.onCompleted: value = layerPage.levelAt(index)
            onMoved: function(v) { layerPage.change(index, v, "preview") }
            onCommitted: function(v) { layerPage.change(index, v, "confirm") }
        }
    }
    Item { Layout.fillHeight: true }
}
