import QtQuick 2.15
import QtQuick.Layouts 1.15

// The common row of adjustment dialogs: a label, a slider and a number box
// kept in step. moved(value) while the user drags, steps or types;
// committed(value) when a drag, step or typed value ends. A value the page
// sets moves both parts and emits neither.
RowLayout {
    id: root

    property string label: ""
    property real from: 0
    property real to: 100
    property real stepSize: 1
    property int decimals: 0
    property string suffix: ""
    property real value: 0
    property real resetValue: from
    property real labelWidth: Theme.w(120)
    readonly property alias slider: slider
    readonly property alias spinBox: spin

    property bool syncing: false

    signal moved(real value)
    signal committed(real value)

    function reset() { value = resetValue }
    // Sets the value as the user would: both parts follow and moved() and
    // committed() come.
    function userSet(v) {
        var old = value
        syncing = true
        value = Math.max(from, Math.min(to, v))
        slider.value = value
        spin.realValue = value
        syncing = false
        if (value !== old) {
            moved(value)
            committed(value)
        }
    }

    onValueChanged: {
        if (syncing)
            return
        syncing = true
        slider.value = value
        spin.realValue = value
        syncing = false
    }

    spacing: Theme.gapM
    Accessible.ignored: true

    UiLabel {
        visible: root.label !== ""
        text: root.label
        Layout.preferredWidth: Math.min(implicitWidth, root.labelWidth)
        Layout.minimumWidth: Math.min(implicitWidth, root.labelWidth)
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }
    UiSlider {
        id: slider
        Layout.fillWidth: true
        Layout.minimumWidth: Theme.w(80)
        label: root.label
        from: root.from
        to: root.to
        stepSize: root.stepSize
        Component.onCompleted: value = root.value
        onMoved: {
            if (root.syncing)
                return
            root.syncing = true
            root.value = value
            spin.realValue = value
            root.syncing = false
            root.moved(value)
        }
        onCommitted: function(v) { root.committed(v) }
    }
    UiSpinBox {
        id: spin
        Layout.preferredWidth: implicitWidth
        Accessible.name: root.label
        realFrom: root.from
        realTo: root.to
        realStep: root.stepSize
        decimals: root.decimals
        suffix: root.suffix
        Component.onCompleted: realValue = root.value
        onValueModified: {
            if (root.syncing)
                return
            root.syncing = true
            root.value = realValue
            slider.value = realValue
            root.syncing = false
            root.moved(realValue)
        }
        onCommitted: function(v) { root.committed(v) }
    }
}
