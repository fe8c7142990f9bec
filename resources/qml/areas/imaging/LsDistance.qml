import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The distance of a shadow: the slider runs over 0..1000 and maps to the
// distance piecewise linearly around a knee, so that most of its travel covers
// the short distances (knee: `kneeValue` at `kneePart` of the travel).
RowLayout {
    id: control
    property string lsKey: ""
    property string label: ""
    property real kneeValue: 100
    property real kneePart: 0.8
    readonly property real most: 1000
    property bool syncing: false
    signal edited(var changes)

    function positionToValue(s) {
        var knee = most * kneePart
        return s <= knee ? s / knee * kneeValue : kneeValue + (s - knee) / (most * (1 - kneePart)) * (most - kneeValue)
    }
    function valueToPosition(v) {
        return v <= kneeValue ? most * kneePart * v / kneeValue
                              : most * kneePart + most * (1 - kneePart) * (v - kneeValue) / (most - kneeValue)
    }
    function lsLoad(values) {
        var v = Number(values[lsKey])
        if (!isFinite(v))
            return
        syncing = true
        spin.realValue = Math.max(0, Math.min(most, v))
        slider.value = valueToPosition(spin.realValue)
        syncing = false
    }
    // As the user would move the slider: the number box follows and the value is sent.
    function userSetPosition(s) {
        slider.value = s
        slider.moved()
    }
    function send() {
        var changes = {}
        changes[lsKey] = Math.round(spin.realValue)
        edited(changes)
    }

    Layout.fillWidth: true
    spacing: Theme.gapM

    UiLabel {
        text: control.label
        Layout.preferredWidth: Theme.w(120)
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        elide: Text.ElideNone
    }
    UiSlider {
        id: slider
        objectName: "distanceSlider"
        Layout.fillWidth: true
        Layout.minimumWidth: Theme.w(80)
        implicitWidth: Theme.w(100)
        label: control.label
        from: 0
        to: control.most
        onMoved: {
            if (control.syncing)
                return
            control.syncing = true
            spin.realValue = Math.round(control.positionToValue(value))
            control.syncing = false
            control.send()
        }
    }
    UiSpinBox {
        id: spin
        objectName: "distanceBox"
        Layout.preferredWidth: Math.max(implicitWidth, Theme.target * 2 + Theme.w(80))
        Accessible.name: control.label
        realFrom: 0
        realTo: control.most
        suffix: " " + Tr.s("IDS_LABEL_PX", "px")
        onValueModified: {
            if (control.syncing)
                return
            control.syncing = true
            slider.value = control.valueToPosition(realValue)
            control.syncing = false
            control.send()
        }
    }
}
