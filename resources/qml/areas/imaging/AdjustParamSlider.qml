import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// One number of an adjustment layer's parameters as a slider row: shows the
// value read under `key` and sends it while moved and when let go.
UiValueSlider {
    id: row

    property var page: null
    property string key: ""
    property real neutral: 0

    function show() {
        if (page)
            value = page.number(key, neutral)
    }
    function rounded(v) {
        var scale = Math.pow(10, decimals)
        return Math.round(v * scale) / scale
    }

    Layout.fillWidth: true
    resetValue: neutral
    Component.onCompleted: show()
    onMoved: function(v) { if (page) page.sendOne(key, rounded(v), "preview") }
    onCommitted: function(v) { if (page) page.sendOne(key, rounded(v), "confirm") }

    Connections {
        target: row.page
        function onLoaded() { row.show() }
    }
}
