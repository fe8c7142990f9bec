import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import com.kestrova.CBezierPanel 1.0

// Tone curves of the selected picture: the composite and the colour channels
// over their histograms, edited with the mouse. Each change previews on the
// picture; confirm keeps it, cancel restores the picture.
UiDialog {
    id: dialog

    pageName: "KvObjectPhotoCurve.qml"
    title: Tr.s("IDS_LABEL_INFORMATION_CURVE", "Curve")
    cardWidth: 420
    cardHeight: 520
    autoClose: false
    initialFocusItem: channelBox

    readonly property var channelNames: host && host.getChannelNames ? host.getChannelNames(false) : ["RGB", "R", "G", "B"]

    function send(action) {
        curvePanel.doImageCurve(action, action === "preview" ? "" : pageName)
    }

    onPreview: send("preview")
    onConfirmRequested: { send("confirm"); finish("confirm") }
    onCancelRequested: { send("cancel"); finish("cancel") }
    onPageDataArrived: {
        channelBox.currentIndex = 0
        curvePanel.initWithJsonParam("{\"effecttype\":1003}")
        curvePanel.setRGBChannel(0)
        curvePanel.initCurveImage()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiComboBox {
            id: channelBox
            objectName: "channel"
            Layout.fillWidth: true
            label: Tr.s("IDS_CHANNEL", "Channel")
            model: dialog.channelNames
            onActivated: function(index) { curvePanel.setRGBChannel(index) }
        }
        CBezierPanel {
            id: curvePanel
            objectName: "curvePanel"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Theme.w(256 + 2 * 8)
            Layout.preferredHeight: Theme.w(256 + 2 * 8)
            border: Theme.w(8)
            Accessible.name: Tr.s("IDS_LABEL_INFORMATION_CURVE", "Curve")
            onWidthChanged: initWithJsonParam(getJsonParam())
            onHeightChanged: initWithJsonParam(getJsonParam())
            onCurveChanged: function(dragging) { dialog.requestPreview() }
        }
        UiButton {
            objectName: "resetCurve"
            text: Tr.s("IDS_BTN_RESET", "Reset")
            onClicked: {
                curvePanel.initWithJsonParam("{\"effecttype\":1003}")
                dialog.requestPreview()
            }
        }
        Item { Layout.fillHeight: true }
    }
}
