import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The gradient picker of the layer-style pages ("opkey" names the page that
// opened it). It starts from the gradient the page hands over with
// notifyUpdateGradientParams, or from the two default stops when the window
// asks for a fresh gradient; each change previews, confirm keeps it and cancel
// tells the page to put back what it had. The answers go through
// setPsdStyleGradientColor(opKey, {stops, type, beginPos, endPos, alpha, action}),
// the stops as JSON text.
UiDialog {
    id: dialog

    pageName: "KvObjectPhotoGradientSelection.qml"
    title: Tr.s("IDS_GRADIENT_EDITOR", "Gradient")
    cardWidth: 560
    cardHeight: 480
    autoClose: false

    readonly property string opKey: param("opkey")
    readonly property var defaultStops: [{ "position": 0.2, "color": "#00ffff" },
                                         { "position": 0.8, "color": "#8000ff" }]
    readonly property var colours: ["#FF00FFFF", "#FF8000FF", "#FF000000", "#FFFFFFFF", "#FFE53935", "#FFFB8C00",
                                    "#FFFDD835", "#FF43A047", "#FF1E88E5", "#FF8E24AA", "#FF6D4C41", "#FF9E9E9E"]
    property var stops: defaultStops
    property int kind: 0
    property string beginPos: "0,0"
    property string endPos: "1,1"
    property int alpha: 255

    // Stops arrive as JSON text or as a list; anything else, or fewer than
    // two usable stops, keeps the ones shown.
    function readStops(value) {
        var list = value
        if (typeof value === "string") {
            try {
                list = JSON.parse(value)
            } catch (e) {
                return null
            }
        }
        if (!list || list.length === undefined || list.length < 2)
            return null
        var out = []
        for (var i = 0; i < list.length; ++i) {
            var stop = list[i]
            var position = stop ? Number(stop.position) : NaN
            if (!stop || !isFinite(position) || typeof stop.color !== "string")
                return null
            out.push({ "position": Math.max(0, Math.min(1, position)), "color": stop.color })
        }
        return out
    }
    function take(newStops, newKind, newBegin, newEnd, newAlpha) {
        var read = readStops(newStops)
        if (read)
            stops = read
        var k = Number(newKind)
        if (isFinite(k) && k >= 0 && k <= 2)
            kind = Math.round(k)
        if (typeof newBegin === "string" && newBegin !== "")
            beginPos = newBegin
        if (typeof newEnd === "string" && newEnd !== "")
            endPos = newEnd
        var a = Number(newAlpha)
        if (isFinite(a))
            alpha = Math.max(0, Math.min(255, Math.round(a)))
        kindBox.currentIndex = kind
        alphaSlider.value = alpha
    }
    function setStopColour(last, colour) {
        var next = stops.slice()
        var i = last ? next.length - 1 : 0
        next[i] = { "position": next[i].position, "color": colour }
        stops = next
        requestPreview()
    }
    function values(action) {
        return { "stops": JSON.stringify(stops), "type": kind, "beginPos": beginPos, "endPos": endPos,
                 "alpha": alpha, "action": action }
    }
    function send(action) {
        if (host && opKey !== "")
            host.setPsdStyleGradientColor(opKey, values(action))
    }

    onPreview: send("preview")
    onConfirmRequested: {
        send("confirm")
        accept()
    }
    onCancelRequested: {
        send("cancel")
        reject()
    }

    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onNotifyUpdateGradientParams(newStops, newKind, newBegin, newEnd, newAlpha) {
            dialog.take(newStops, newKind, newBegin, newEnd, newAlpha)
        }
        function onNotifyCheckLayerStyleInit() {
            if (dialog.host.getGradientInit())
                dialog.take(dialog.defaultStops, 0, "0,0", "1,1", 255)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        Rectangle {
            objectName: "gradientStrip"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.target
            radius: Theme.radius
            opacity: dialog.alpha / 255
            // The first and the last stop; stops between them are kept as they came.
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: dialog.stops[0].position; color: dialog.stops[0].color }
                GradientStop {
                    position: dialog.stops[dialog.stops.length - 1].position
                    color: dialog.stops[dialog.stops.length - 1].color
                }
            }
        }
        UiSwatchGrid {
            objectName: "startColour"
            Layout.fillWidth: true
            label: Tr.s("IDS_GRADIENT_START", "Start colour")
            columns: 6
            model: dialog.colours
            onPicked: dialog.setStopColour(false, String(color))
        }
        UiSwatchGrid {
            objectName: "endColour"
            Layout.fillWidth: true
            label: Tr.s("IDS_GRADIENT_END", "End colour")
            columns: 6
            model: dialog.colours
            onPicked: dialog.setStopColour(true, String(color))
        }
        UiComboBox {
            id: kindBox
            objectName: "gradientKind"
            Layout.fillWidth: true
            label: Tr.s("IDS_GRADIENT_TYPE", "Type")
            model: [Tr.s("IDS_GRADIENT_LINEAR", "Linear"), Tr.s("IDS_GRADIENT_RADIAL", "Radial"),
                    Tr.s("IDS_GRADIENT_ANGLE_KIND", "Angle")]
            onActivated: { dialog.kind = index; dialog.requestPreview() }
        }
        UiValueSlider {
            id: alphaSlider
            objectName: "gradientAlpha"
            Layout.fillWidth: true
            label: Tr.s("IDS_LABEL_OPACITY", "Opacity")
            from: 0
            to: 255
            value: dialog.alpha
            resetValue: 255
            onMoved: { dialog.alpha = Math.round(value); dialog.requestPreview() }
            onCommitted: { dialog.alpha = Math.round(value); dialog.requestPreview() }
        }
        Item { Layout.fillHeight: true }
    }
}
