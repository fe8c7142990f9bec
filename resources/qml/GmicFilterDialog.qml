import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A G'MIC filter page built from a list of controls. Each control is
// { kind: "slider", key, label, from, to, value, step, decimals },
// { kind: "combo", key, label, options: [texts], value (index), values: [sent numbers] }
// or { kind: "check", key, label, value (0 or 1) }. `line(v)` turns the values
// (by key) into the argument list after the command name. Every change
// previews while "Preview" is ticked; unticked, the preview is taken back.
// A painter page (painterName set) also puts the centre on the canvas.
UiDialog {
    id: dialog

    property string filterKey: ""
    property var controls: []
    property var line: function(v) { return [] }
    property string painterName: ""
    // Sends the action as it is, whatever the box says.
    property bool ignorePreviewBox: false
    property bool loaded: false
    property var values: ({})

    autoClose: false
    cardWidth: 540
    cardHeight: 150 + Math.min(controls.length * 64, 448)

    function num(v) { return String(Number(Number(v).toFixed(6))) }
    function commandLine() {
        var args = line(values)
        var parts = []
        for (var i = 0; i < args.length; ++i)
            parts.push(typeof args[i] === "string" ? args[i] : num(args[i]))
        return parts.length ? parts[0] + " " + parts.slice(1).join(",") : ""
    }
    function send(action) {
        if (loaded && host)
            host.doImageGmicFilter(commandLine(), action, filterKey)
    }
    function update() { send(ignorePreviewBox || previewBox.checked ? "preview" : "cancel") }
    function setValue(key, v) {
        var copy = values
        copy[key] = v
        values = copy
    }
    function painterParameters() {
        var p = { "gmicName": painterName, "centerX": values.cx, "centerY": values.cy }
        if (values.rx !== undefined) {
            p.radiusX = values.rx
            p.radiusY = values.ry
        }
        return p
    }
    function finishWith(action) {
        var text = commandLine()
        var owner = host
        if (action === "confirm")
            accept()
        else
            reject()
        if (owner) {
            if (painterName !== "")
                owner.closeGmicPainter()
            owner.doImageGmicFilter(text, action, filterKey)
        }
    }

    onPreview: update()
    onConfirmRequested: finishWith("confirm")
    onCancelRequested: finishWith("cancel")
    Component.onCompleted: {
        var start = {}
        for (var i = 0; i < controls.length; ++i)
            start[controls[i].key] = controls[i].value
        values = start
        loaded = true
        if (painterName !== "" && host)
            host.doGmicEffect(painterParameters())
        update()
    }

    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onGmicCircleUpdate(cx, cy, rx, ry) {
            if (dialog.painterName !== "fx_circle_transform")
                return
            var copy = dialog.values
            copy.cx = cx; copy.cy = cy; copy.rx = rx; copy.ry = ry
            dialog.values = copy
            grid.refresh()
            dialog.update()
        }
        function onGmicRecoryEffect() { dialog.update() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        // Long lists scroll.
        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: grid.implicitWidth
            Layout.preferredHeight: Theme.h(Math.min(dialog.controls.length * 64, 448))
            clip: true
            contentWidth: width
            contentHeight: grid.height
            boundsBehavior: Flickable.StopAtBounds

        GridLayout {
            id: grid
            width: scroller.width
            columns: 1
            rowSpacing: Theme.gapS

            signal refresh()

            Repeater {
                model: dialog.controls
                delegate: Loader {
                    readonly property var spec: modelData
                    Layout.fillWidth: true
                    sourceComponent: spec.kind === "combo" ? comboRow : spec.kind === "check" ? checkRow : sliderRow
                }
            }
        }
        }
        UiCheckBox {
            id: previewBox
            objectName: "preview"
            text: Tr.s("IDS_HUE_SATURATION_PREVIEW", "Preview")
            checked: true
            onToggled: dialog.update()
        }
        Item { Layout.fillHeight: true }
    }

    Component {
        id: sliderRow
        UiValueSlider {
            readonly property var spec: parent ? parent.spec : ({})
            objectName: spec.key || ""
            label: spec.label || ""
            from: spec.from
            to: spec.to
            stepSize: spec.step !== undefined ? spec.step : 1
            decimals: spec.decimals !== undefined ? spec.decimals : 0
            value: spec.value
            resetValue: spec.value
            onMoved: {
                dialog.setValue(spec.key, value)
                if (dialog.painterName !== "" && ["cx", "cy", "rx", "ry"].indexOf(spec.key) >= 0 && dialog.host)
                    dialog.host.doGmicEffect(dialog.painterParameters())
                dialog.requestPreview()
            }
            Connections {
                target: grid
                function onRefresh() { value = dialog.values[spec.key] }
            }
        }
    }
    Component {
        id: comboRow
        ColumnLayout {
            readonly property var spec: parent ? parent.spec : ({})
            spacing: Theme.gapS
            UiLabel {
                Layout.fillWidth: true
                text: spec.label || ""
                wrapMode: Text.WordWrap
            }
            UiComboBox {
                objectName: spec.key || ""
                Layout.fillWidth: true
                Accessible.name: spec.label || ""
                model: spec.options
                currentIndex: spec.value
                onActivated: {
                    dialog.setValue(spec.key, currentIndex)
                    dialog.update()
                }
            }
        }
    }
    Component {
        id: checkRow
        UiCheckBox {
            readonly property var spec: parent ? parent.spec : ({})
            objectName: spec.key || ""
            text: spec.label || ""
            checked: spec.value === 1
            onToggled: {
                dialog.setValue(spec.key, checked ? 1 : 0)
                dialog.update()
            }
        }
    }
}
