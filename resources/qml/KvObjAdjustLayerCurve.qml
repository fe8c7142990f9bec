import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import com.kestrova.CBezierPanel 1.0
import "areas/imaging"

// The tone curves of a curve adjustment layer: the composite and the colour
// channels, edited with the mouse; a drag previews, letting go confirms.
AdjustLayerPage {
    id: layerPage
    kind: 1003
    title: Tr.s("IDS_LABEL_INFORMATION_CURVE", "Curve")

    readonly property var channelNames: host && host.getChannelNames ? host.getChannelNames(false) : ["RGB", "R", "G", "B"]

    function sendCurves(action) {
        var curves = {}
        try {
            curves = JSON.parse(curvePanel.getJsonParam())
        } catch (e) {
            return
        }
        send({ "curves": curves["curves"] }, action)
    }
    onLoaded: {
        if (!curvePanel.isDragging)
            curvePanel.initWithJsonParam(JSON.stringify(params))
    }

    UiComboBox {
        objectName: "channel"
        Layout.fillWidth: true
        label: Tr.s("IDS_CHANNEL", "Channel")
        model: layerPage.channelNames
        onActivated: function(index) { curvePanel.setRGBChannel(index) }
    }
    CBezierPanel {
        id: curvePanel
        objectName: "curvePanel"
        property bool isDragging: false
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Theme.w(256 + 2 * 8)
        Layout.preferredHeight: Theme.w(256 + 2 * 8)
        border: Theme.w(8)
        Accessible.name: Tr.s("IDS_LABEL_INFORMATION_CURVE", "Curve")
        Component.onCompleted: {
            initWithJsonParam(JSON.stringify(layerPage.params))
            initCurveImage()
        }
        // The curve area follows the size the layout gives.
        onWidthChanged: initWithJsonParam(getJsonParam())
        onHeightChanged: initWithJsonParam(getJsonParam())
        onCurveChanged: function(dragging) {
            isDragging = dragging
            layerPage.sendCurves(dragging ? "preview" : "confirm")
        }
    }
    UiButton {
        objectName: "resetCurve"
        text: Tr.s("IDS_BTN_RESET", "Reset")
        onClicked: {
            curvePanel.initWithJsonParam("{\"effecttype\":1003}")
            layerPage.sendCurves("confirm")
        }
    }
    Item { Layout.fillHeight: true }
}
