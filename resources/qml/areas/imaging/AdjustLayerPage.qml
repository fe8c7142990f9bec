import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The common part of the panels of one adjustment layer: reads the selected
// layer's parameters (again whenever the window says they changed) and sends
// changed values back, "preview" while a control moves and "confirm" when it
// is let go. Keys the panel does not know are sent back as they were read.
ColumnLayout {
    id: page

    property int kind: 0
    property string title: ""
    property var params: ({})
    readonly property var control: typeof adjustLayerUIControl !== "undefined" ? adjustLayerUIControl : null
    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null

    // After every reading of the parameters.
    signal loaded()

    function reload() {
        var all = host && host.getLayerEffectsParameters ? host.getLayerEffectsParameters() : null
        var text = all && all["effectlayer_params"] ? String(all["effectlayer_params"]) : ""
        var read = {}
        try {
            read = text !== "" ? JSON.parse(text) : {}
        } catch (e) {
            read = {}
        }
        params = read !== null && typeof read === "object" && !Array.isArray(read) ? read : {}
        loaded()
    }
    // A number of the parameters, `fallback` when it is missing or not finite.
    function number(key, fallback) {
        var v = Number(params[key])
        return params[key] !== undefined && isFinite(v) ? v : fallback
    }
    // An array of `size` numbers of the parameters, missing entries `fallback`.
    function numbers(key, size, fallback) {
        var list = Array.isArray(params[key]) ? params[key] : []
        var out = []
        for (var i = 0; i < size; ++i) {
            var v = Number(list[i])
            out.push(list[i] !== undefined && isFinite(v) ? v : fallback)
        }
        return out
    }
    function send(changes, action) {
        var next = {}
        for (var k in params)
            next[k] = params[k]
        for (var c in changes)
            next[c] = changes[c]
        next["effecttype"] = kind
        params = next
        if (control)
            control.setEffectLayerParam(JSON.stringify(next), action)
    }
    function sendOne(key, value, action) {
        var changes = {}
        changes[key] = value
        send(changes, action)
    }

    spacing: Theme.gapS
    Component.onCompleted: reload()

    Connections {
        target: page.host
        ignoreUnknownSignals: true
        function onNotifyEffectLayerParamChanged() { page.reload() }
        // Another layer of the same kind keeps this page: it reads that layer.
        function onNotifyClickAdjustLayer(type) { if (type === page.kind) page.reload() }
    }

    UiLabel {
        objectName: "panelTitle"
        Layout.fillWidth: true
        visible: page.title !== ""
        role: "title"
        text: page.title
    }
}
