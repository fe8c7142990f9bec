import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The settings of the selected adjustment layer: the panel of its kind, from
// a fixed table (-1: several layers with an adjustment layer among them).
Item {
    id: root

    property int kind: 0
    readonly property var pages: ({
        "-1": "KvObjAdjustLayerNoProperty.qml",
        "1000": "KvObjAdjustLayerColorScales.qml",
        "1001": "KvObjAdjustLayerBrightness.qml",
        "1002": "KvObjAdjustLayerColorBalance.qml",
        "1003": "KvObjAdjustLayerCurve.qml",
        "1004": "KvObjAdjustLayerColorFill.qml",
        "1005": "KvObjAdjustLayerGradient.qml",
        "1006": "KvObjAdjustLayerHue.qml",
        "1007": "KvObjAdjustLayerOpposite.qml",
        "1008": "KvObjAdjustLayerPattern.qml",
        "1010": "KvObjAdjustLayerToneSeparation.qml",
        "1011": "KvObjAdjustLayerThreshold.qml",
        "1012": "KvObjAdjustLayerNaturalSaturation.qml",
        "1013": "KvObjAdjustLayerExposure.qml",
        "1014": "KvObjAdjustLayerOptionalColor.qml",
        "1016": "KvObjAdjustLayerBlackAndWhite.qml"
    })
    readonly property string pageFile: pages[String(kind)] !== undefined ? pages[String(kind)] : ""

    Loader {
        id: loader
        objectName: "adjustLayerPage"
        anchors.fill: parent
        // Reloaded for every kind, so the page reads the newly selected layer.
        source: root.pageFile
    }
}
