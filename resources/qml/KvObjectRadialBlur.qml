import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Radial blur: a G'MIC blur turning or zooming about a centre that the user
// drags on the canvas (the painter reports it back in percent of the picture).
// A small panel at the top right; the canvas stays usable beside it.
UiDialog {
    id: dialog

    pageName: "KvObjectRadialBlur.qml"
    title: Tr.s("IDS_MODEL_EFFECT_RADIAL_BLUR", "radial blur")
    cardWidth: 360
    cardHeight: 270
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
    initialFocusItem: strength.slider

    readonly property string filterKey: "IDS_MODEL_EFFECT_RADIAL_BLUR"
    property bool loaded: false
    property real centreX: 50
    property real centreY: 50

    function num(v) { return String(Number(Number(v).toFixed(6))) }
    function commandLine() {
        var name = mode.currentIndex === 1 ? "fx_blur_radial" : "fx_blur_angular"
        var edge = edges.currentIndex === 1 ? 7 : 1
        return name + " " + [strength.value, centreX, centreY, sharpening.value, 1, edge, 0].map(num).join(",")
    }
    function send(action) {
        if (loaded && host)
            host.doImageGmicFilter(commandLine(), action, filterKey)
    }
    function update() { send(previewBox.checked ? "preview" : "cancel") }
    function finishWith(action) {
        var line = commandLine()
        var owner = host
        if (action === "confirm")
            accept()
        else
            reject()
        if (owner) {
            owner.closeGmicPainter()
            owner.doImageGmicFilter(line, action, filterKey)
        }
    }

    onPreview: update()
    onConfirmRequested: finishWith("confirm")
    onCancelRequested: finishWith("cancel")
    Component.onCompleted: {
        loaded = true
        if (host)
            host.doGmicEffect({ "gmicName": "fx_blur_angular", "centerX": centreX, "centerY": centreY })
        update()
    }

    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onGmicBlurUpdate(x, y) {
            dialog.centreX = x
            dialog.centreY = y
            dialog.update()
        }
        function onGmicRecoryEffect() { dialog.update() }
    }

    // The panel is small: its rows scroll.
    ColumnLayout {
        anchors.fill: parent
    Flickable {
        id: scroller
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: rows.implicitWidth
        Layout.preferredHeight: Theme.h(200)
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
            text: Tr.s("IDS_MODEL_EFFECT_MODE", "Mode")
            wrapMode: Text.WordWrap
        }
        UiComboBox {
            id: mode
            objectName: "mode"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_MODEL_EFFECT_MODE", "Mode")
            model: [Tr.s("IDS_LABEL_ROTATE", "Rotate"), Tr.s("IDS_LABEL_SCALE", "Scale")]
            onActivated: dialog.update()
        }
        UiValueSlider {
            id: strength
            objectName: "strength"
            Layout.fillWidth: true
            label: Tr.s("IDS_MODEL_EFFECT_STRENGTH", "Strength")
            from: 0
            to: 20
            value: 2
            resetValue: 2
            onMoved: dialog.requestPreview()
        }
        UiValueSlider {
            id: sharpening
            objectName: "sharpening"
            Layout.fillWidth: true
            label: Tr.s("IDS_MODEL_EFFECT_SHARPENING", "Sharpening")
            from: 0
            to: 500
            value: 0
            resetValue: 0
            onMoved: dialog.requestPreview()
        }
        UiLabel {
            Layout.fillWidth: true
            text: Tr.s("IDS_MODEL_EFFECT_TRANSPARENT_AREA", "Transparent area")
            wrapMode: Text.WordWrap
        }
        UiComboBox {
            id: edges
            objectName: "edges"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_MODEL_EFFECT_TRANSPARENT_AREA", "Transparent area")
            model: [Tr.s("IDS_BLUR_ADGE", "Blur adge"), Tr.s("IDS_KEEP_EDGE", "Keep adge")]
            onActivated: dialog.update()
        }
        UiCheckBox {
            id: previewBox
            objectName: "preview"
            text: Tr.s("IDS_HUE_SATURATION_PREVIEW", "Preview")
            checked: true
            onToggled: dialog.update()
        }
    }
    }
    }
}
