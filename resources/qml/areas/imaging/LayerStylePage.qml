import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// One effect page of the layer-style dialog. It reads its instance's
// parameters from the controller, lets its controls edit them and sends the
// whole parameter text back after every change; nothing is sent while values
// are being loaded. Its controls are enabled only while the effect is on.
// Controls are the items with an `lsKey`: lsLoad(values) and edited(changes).
ColumnLayout {
    id: page

    property string mode: ""
    property int effectType: 0
    property bool multi: false
    property string pageFile: ""
    property var values: ({})
    // Counts loads and edits, so bindings on `values` follow.
    property int revision: 0
    property bool loading: false
    property bool effectOn: true
    property var fields: []
    default property alias controls: body.data

    readonly property var ctl: typeof layerStyleUIControl !== "undefined" ? layerStyleUIControl : null
    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null

    spacing: Theme.gapM

    function instance() { return multi && ctl ? Math.max(1, ctl.getStyleItemNum()) : 1 }
    function value(key, fallback) {
        var v = values[key]
        return v === undefined || v === null ? fallback : v
    }
    function collect(item) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (child.lsKey !== undefined) {
                fields.push(child)
                child.edited.connect(page.edit)
            }
            collect(child)
        }
    }
    function apply(text) {
        var parsed = null
        try { parsed = JSON.parse(text) } catch (e) { return false }
        if (!parsed || Number(parsed.effect_type) !== effectType)
            return false
        loading = true
        values = parsed
        for (var i = 0; i < fields.length; ++i)
            fields[i].lsLoad(values)
        revision++
        loading = false
        return true
    }
    function load() { if (ctl) apply(ctl.getLayerStyleParams(mode, instance())) }
    function json() {
        var out = {}
        for (var key in values)
            out[key] = values[key]
        out.effect_type = effectType
        return JSON.stringify(out)
    }
    function send() { if (!loading && ctl) ctl.setLayerStyleParams(json(), mode, instance()) }
    function edit(changes) {
        if (loading)
            return
        for (var key in changes)
            values[key] = changes[key]
        revision++
        send()
    }

    Component.onCompleted: { collect(body); load() }

    Connections {
        target: page.ctl
        ignoreUnknownSignals: true
        // The same page shows another instance of its effect.
        function onNotifyShowPage(name) { if (page.multi && name === page.pageFile) page.load() }
    }
    Connections {
        target: page.host
        ignoreUnknownSignals: true
        function onNotifyLayerStyleModeChecked(mode, checked) { if (mode === page.mode) page.effectOn = checked }
    }

    ColumnLayout {
        id: body
        Layout.fillWidth: true
        spacing: Theme.gapS
        enabled: page.effectOn
        opacity: enabled ? 1 : 0.5
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: Theme.w(10)
        UiButton {
            objectName: "setDefault"
            Layout.preferredWidth: Math.max(implicitWidth, Theme.w(120))
            text: Tr.s("IDS_SET_DEFAULT_VALUE", "Set to the default value")
            onClicked: if (page.ctl) page.ctl.setToDefaultValue(page.json(), page.mode)
        }
        UiButton {
            objectName: "resetDefault"
            Layout.preferredWidth: Math.max(implicitWidth, Theme.w(120))
            text: Tr.s("IDS_RESET_DEFAULT_VALUE", "Reset to the default value")
            onClicked: {
                if (page.ctl && page.apply(page.ctl.resetToDefaultValue(page.mode)))
                    page.send()
            }
        }
    }
}
