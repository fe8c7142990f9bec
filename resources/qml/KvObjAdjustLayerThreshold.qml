import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// The level of a threshold adjustment layer over the luminance histogram of
// what lies below it.
AdjustLayerPage {
    id: layerPage
    kind: 1011
    title: Tr.s("IDS_LABEL_THRESHOLD_VALUE", "Threshold value")

    readonly property var toning: typeof toningUIControl !== "undefined" ? toningUIControl : null
    property int imageSerial: 0

    Timer {
        interval: 100
        running: true
        onTriggered: if (layerPage.toning) layerPage.toning.initThresholdImage()
    }
    Connections {
        target: layerPage.toning
        ignoreUnknownSignals: true
        function onNotifyPreviewImage() { layerPage.imageSerial++ }
        function onCallQmlRefeshImg() { layerPage.imageSerial = 0 }
    }

    Image {
        objectName: "histogram"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Theme.w(256)
        Layout.preferredHeight: Theme.w(72)
        cache: false
        fillMode: Image.Stretch
        Accessible.ignored: true
        source: layerPage.imageSerial > 0 ? "image://ThresholdImage/" + layerPage.imageSerial : ""
    }
    AdjustParamSlider {
        objectName: "level"
        page: layerPage; key: "level"; neutral: 128
        label: Tr.s("IDS_LABEL_THRESHOLD_LEVEL", "Threshold level")
        from: 1; to: 255
    }
    Item { Layout.fillHeight: true }
}
