import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The gradient keys of an effect: the button opens the gradient picker under
// `pickKey`; its cancel puts back the gradient the instance had when loaded
// (or last confirmed).
UiButton {
    id: control
    property string lsKey: "gradient_stops"
    property string pickKey: ""
    property var gradient: ({})
    property var recorded: ({})
    readonly property var window: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var names: ["stops", "type", "beginPos", "endPos", "alpha", "action"]
    signal edited(var changes)

    function lsLoad(values) {
        var g = {}
        for (var i = 0; i < names.length; ++i)
            g[names[i]] = values["gradient_" + names[i]]
        gradient = g
        recorded = g
    }
    function take(from, keys) {
        var g = {}
        for (var i = 0; i < names.length; ++i)
            g[names[i]] = keys.indexOf(names[i]) >= 0 && from[names[i]] !== undefined ? from[names[i]] : gradient[names[i]]
        gradient = g
    }

    text: Tr.s("IDS_IMAGE_FILL_GRADIENT", "GRADIENT")
    onClicked: {
        if (!window || !window.offerDialogPage("KvObjectPhotoGradientSelection.qml"))
            return
        var size = window.getMainWindowSize()
        window.showDialog("KvObjectPhotoGradientSelection.qml", "optype=gradient&opkey=" + pickKey, true, 0, 0,
                          size.width, size.height)
        window.checkLayerStyleInit()
        if (typeof window.notifyUpdateGradientParams === "function")
            window.notifyUpdateGradientParams(gradient.stops, gradient.type, gradient.beginPos, gradient.endPos,
                                              gradient.alpha)
    }

    Connections {
        target: control.window
        ignoreUnknownSignals: true
        function onNotifyPsdStyleGradientColorChanged(opKey, params) {
            if (opKey !== control.pickKey)
                return
            if (params.action === "cancel") {
                control.gradient = control.recorded
                control.take(params, ["alpha", "action"])
            } else {
                control.take(params, control.names)
                if (params.action === "confirm")
                    control.recorded = control.gradient
            }
            var changes = {}
            for (var i = 0; i < control.names.length; ++i)
                changes["gradient_" + control.names[i]] = control.gradient[control.names[i]]
            control.edited(changes)
        }
    }
}
