import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A slider with its number box for one integer parameter, in percent or pixels.
UiValueSlider {
    id: control
    property string lsKey: ""
    property bool pixels: false
    signal edited(var changes)

    function lsLoad(values) {
        var v = Number(values[lsKey])
        if (isFinite(v))
            value = Math.max(from, Math.min(to, v))
    }

    Layout.fillWidth: true
    // Short sliders by default: a page asks for no more width than its labels and boxes need.
    Binding { target: control.slider; property: "implicitWidth"; value: Theme.w(100) }
    suffix: pixels ? " " + Tr.s("IDS_LABEL_PX", "px") : " %"
    onMoved: function(v) {
        var changes = {}
        changes[lsKey] = Math.round(v)
        edited(changes)
    }
}
