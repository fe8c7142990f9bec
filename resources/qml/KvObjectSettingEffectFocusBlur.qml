import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Focus blur: the picture blurs everywhere but around a centre. The handles
// on the canvas show the sharp and the blurred boundary; dragging them moves
// the sliders here (and the sliders move the handles). Previews run at most
// every 200 ms so that a dragged slider stays smooth.
UiDialog {
    id: dialog

    pageName: "KvObjectSettingEffectFocusBlur.qml"
    title: Tr.s("IDS_MODEL_EFFECT_FOCUSBLUR", "Focus blur")
    cardWidth: 420
    cardHeight: 540
    // Opened at a size of the window's own; where the controls need more, the
    // panel grows down and to the right, moving left only as far as the
    // window's edge asks, so its buttons stay in reach.
    function fitContent() {
        if (overWindow || !host)
            return
        var wider = Math.max(0, Math.ceil(neededWidth + 2 * Theme.pad - width))
        var taller = Math.max(0, Math.ceil(neededHeight + 2 * Theme.pad - height))
        if (wider <= 0 && taller <= 0)
            return
        var at = host.getQmlDialogPos(pageName)
        var overflow = Math.max(0, Math.ceil(at.x + width + wider - host.width))
        host.resizeDialog(pageName, -overflow, 0, wider, taller)
    }
    onNeededWidthChanged: Qt.callLater(fitContent)
    onNeededHeightChanged: Qt.callLater(fitContent)
    autoClose: false
    initialFocusItem: shape

    property bool loaded: false
    property bool pending: false
    // Set when the page itself writes sliders in answer to a handle drag.
    property int skip: 0

    function parameters(action) {
        return {
            "doFlag": action,
            "shape_type": shape.currentIndex,
            "blur_radius": blurRadius.value,
            "x": centreX.value,
            "y": centreY.value,
            "radius": radius.value,
            "softness": softness.value,
            "midpoint": midpoint.value,
            "aspect_ratio": aspect.value,
            "rotation": angle.value
        }
    }
    function send(action) { if (host) host.doFocusBlur(parameters(action)) }
    function changed() {
        if (!loaded)
            return
        if (skip > 0) {
            skip -= 1
            return
        }
        if (throttle.running) {
            pending = true
            return
        }
        throttle.start()
    }
    function finishWith(action) {
        var values = parameters(action)
        var owner = host
        if (action === "confirm")
            accept()
        else
            reject()
        if (owner)
            owner.doFocusBlur(values)
    }

    onConfirmRequested: finishWith("confirm")
    onCancelRequested: finishWith("cancel")
    Component.onCompleted: { loaded = true; send("preview") }

    Timer {
        id: throttle
        interval: 200
        onTriggered: {
            dialog.send("preview")
            if (dialog.pending) {
                dialog.pending = false
                dialog.send("preview")
            }
        }
    }

    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onUpdateFocusBlurParas(bigW, bigH, littleW, littleH, imageSize) {
            if (imageSize <= 0)
                return
            dialog.skip = 1
            var r
            if (shape.currentIndex === 3) {
                r = bigH / imageSize
                softness.value = bigH > 0 ? littleH / bigH : 0
            } else if (shape.currentIndex === 4) {
                r = bigW / imageSize
                softness.value = bigW > 0 ? littleW / bigW : 0
            } else {
                var ratio = bigW >= bigH ? (bigW > 0 ? 1 - bigH / bigW : 0) : bigW / bigH - 1
                r = ratio >= 0 ? bigW / imageSize : bigH / imageSize
                aspect.value = ratio
            }
            radius.value = r
        }
        function onUpdateFocusBlurOffsetXY(offsetX, offsetY) {
            if (offsetX > 99) {
                dialog.send("cancel")
            } else if (offsetX > 9) {
                dialog.send("preview")
            } else {
                dialog.skip = 1
                centreX.value = offsetX
                centreY.value = offsetY
            }
        }
    }

    // Scrolls when the window is small.
    ColumnLayout {
        anchors.fill: parent
    Flickable {
        id: scroller
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: rows.implicitWidth
        Layout.preferredHeight: Theme.h(448)
        clip: true
        contentWidth: width
        contentHeight: rows.height
        boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: rows
        width: scroller.width
        spacing: Theme.gapS

        UiLabel {
            Layout.fillWidth: true
            text: Tr.s("IDS_LABEL_SHAPE", "shape:")
            wrapMode: Text.WordWrap
        }
        UiComboBox {
            id: shape
            objectName: "shape"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_LABEL_SHAPE", "shape:")
            model: [Tr.s("IDS_MODEL_BLUR_CIRCLE", "circle"), Tr.s("IDS_SELECT_SHAPE_SQUARE", "square"),
                    Tr.s("IDS_LABEL_GRADIENT_DIAMOND", "diamond"), Tr.s("IDS_LABEL_HORIZONTAL", "horizontal"),
                    Tr.s("IDS_LABEL_VERTICAL", "vertical")]
            onActivated: if (dialog.loaded) dialog.send("preview")
        }
        UiValueSlider {
            id: blurRadius
            objectName: "blurRadius"
            labelWidth: Theme.w(100)
            Layout.fillWidth: true
            label: Tr.s("IDS_EFFECT_FUZZY_RADIUS", "Fuzzy radius")
            from: 0; to: 100; value: 25; resetValue: 25
            onValueChanged: dialog.changed()
        }
        UiValueSlider {
            id: centreX
            objectName: "centreX"
            labelWidth: Theme.w(100)
            Layout.fillWidth: true
            label: Tr.s("IDS_EFFECT_CENTER_X", "Center x:")
            from: 0; to: 1; stepSize: 0.001; decimals: 3; value: 0.5; resetValue: 0.5
            onValueChanged: dialog.changed()
        }
        UiValueSlider {
            id: centreY
            objectName: "centreY"
            labelWidth: Theme.w(100)
            Layout.fillWidth: true
            label: Tr.s("IDS_EFFECT_CENTER_Y", "Center y:")
            from: 0; to: 1; stepSize: 0.001; decimals: 3; value: 0.5; resetValue: 0.5
            onValueChanged: dialog.changed()
        }
        UiValueSlider {
            id: radius
            objectName: "radius"
            labelWidth: Theme.w(100)
            Layout.fillWidth: true
            label: Tr.s("IDS_EFFECT_CENTER_RADIUS", "radius:")
            from: 0; to: 5; stepSize: 0.001; decimals: 3; value: 0.75; resetValue: 0.75
            onValueChanged: dialog.changed()
        }
        UiValueSlider {
            id: softness
            objectName: "softness"
            labelWidth: Theme.w(100)
            Layout.fillWidth: true
            label: Tr.s("IDS_EFFECT_ACUTANCE", "acutance")
            from: 0; to: 1; stepSize: 0.001; decimals: 3; value: 0.25; resetValue: 0.25
            onValueChanged: dialog.changed()
        }
        UiValueSlider {
            id: midpoint
            objectName: "midpoint"
            labelWidth: Theme.w(100)
            Layout.fillWidth: true
            label: Tr.s("IDS_EFFECT_CENTER", "center:")
            from: 0; to: 1; stepSize: 0.001; decimals: 3; value: 0.5; resetValue: 0.5
            onValueChanged: dialog.changed()
        }
        UiValueSlider {
            id: aspect
            objectName: "aspect"
            labelWidth: Theme.w(100)
            Layout.fillWidth: true
            label: Tr.s("IDS_EFFECT_ASPECT_RATIO", "aspect ratio:")
            from: -1; to: 1; stepSize: 0.001; decimals: 3; value: 0; resetValue: 0
            onValueChanged: dialog.changed()
        }
        UiValueSlider {
            id: angle
            objectName: "angle"
            labelWidth: Theme.w(100)
            Layout.fillWidth: true
            label: Tr.s("IDS_EFFECT_ANGLE", "angle:")
            from: -180; to: 180; stepSize: 0.01; decimals: 2; value: 0; resetValue: 0
            onValueChanged: dialog.changed()
        }
    }
    }
    }
}
