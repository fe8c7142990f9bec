import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// Selective colour of an adjustment layer: cyan, magenta, yellow and black
// added to or taken from one colour range at a time, relative or absolute.
AdjustLayerPage {
    id: layerPage
    kind: 1014
    title: Tr.s("IDS_SELECT_COLOR", "Select color")

    readonly property var inks: ["color_c", "color_m", "color_y", "color_k"]
    property int range: 0

    function showValues() {
        range = Math.max(0, Math.min(8, Math.round(number("id", 0))))
        rangeBox.currentIndex = range
        showRange()
        absolute.checked = number("absolute", 0) === 1
    }
    function showRange() {
        for (var i = 0; i < rows.count; ++i) {
            if (rows.itemAt(i))
                rows.itemAt(i).value = numbers(inks[i], 9, 0)[range]
        }
    }
    function change(index, v, action) {
        var list = numbers(inks[index], 9, 0)
        list[range] = Math.round(v)
        var changes = { "id": range }
        changes[inks[index]] = list
        send(changes, action)
    }
    onLoaded: showValues()

    UiComboBox {
        id: rangeBox
        objectName: "range"
        Layout.fillWidth: true
        label: Tr.s("IDS_SELECT_COLOR_RANGE", "Colors")
        model: [Tr.s("IDS_COLOR_RED", "Red"), Tr.s("IDS_COLOR_YELLOW", "Yellow"), Tr.s("IDS_COLOR_GREEN", "Green"),
                Tr.s("IDS_COLOR_CYAN", "Cyan"), Tr.s("IDS_COLOR_BLUE", "Blue"), Tr.s("IDS_COLOR_MAGENTA", "Magenta"),
                Tr.s("IDS_COLOR_WHITE", "White"), Tr.s("IDS_COLOR_NEUTRAL", "Neutral"), Tr.s("IDS_COLOR_BLACK", "Black")]
        onActivated: function(index) { layerPage.range = index; layerPage.showRange() }
    }
    Repeater {
        id: rows
        model: [Tr.s("IDS_COLOR_CYAN", "Cyan"), Tr.s("IDS_COLOR_MAGENTA", "Magenta"), Tr.s("IDS_COLOR_YELLOW", "Yellow"),
                Tr.s("IDS_COLOR_BLACK", "Black")]
        UiValueSlider {
            objectName: layerPage.inks[index]
            Layout.fillWidth: true
            label: modelData
            from: -100; to: 100; suffix: "%"
            onMoved: function(v) { layerPage.change(index, v, "preview") }
            onCommitted: function(v) { layerPage.change(index, v, "confirm") }
        }
    }
    RowLayout {
        spacing: Theme.gapM
        UiRadioButton {
            objectName: "relative"
            checked: !absolute.checked
            text: Tr.s("IDS_SELECT_COLOR_RELATIVE", "Relative")
            onToggled: if (checked) layerPage.sendOne("absolute", 0, "confirm")
        }
        UiRadioButton {
            id: absolute
            objectName: "absolute"
            text: Tr.s("IDS_SELECT_COLOR_ABSOLUTE", "Absolute")
            onToggled: if (checked) layerPage.sendOne("absolute", 1, "confirm")
        }
    }
    Item { Layout.fillHeight: true }
}
