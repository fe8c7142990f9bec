import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Selective colour of the selected picture: cyan, magenta, yellow and black
// added to or taken from each colour range, relative or absolute. While
// "Preview" is ticked each change shows on the picture.
UiDialog {
    id: dialog

    pageName: "KvObjectPhotoOptionalColor.qml"
    title: Tr.s("IDS_OPTIONAL_COLOR", "Optional color")
    cardWidth: 560
    cardHeight: 440
    autoClose: false
    initialFocusItem: rangeBox

    readonly property var control: typeof toningUIControl !== "undefined" ? toningUIControl : null
    readonly property var inks: ["color_c", "color_m", "color_y", "color_k"]
    property int range: 0
    // Per ink, the nine ranges' values.
    property var values: [[0, 0, 0, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, 0, 0, 0],
                          [0, 0, 0, 0, 0, 0, 0, 0, 0]]

    function json() {
        var params = { "effecttype": 1014, "id": range, "absolute": absolute.checked ? 1 : 0 }
        for (var i = 0; i < inks.length; ++i)
            params[inks[i]] = values[i]
        return JSON.stringify(params)
    }
    function send(action) {
        if (control)
            control.doEffectForQml(json(), action, "IDS_OPTIONAL_COLOR")
    }
    function showRange() {
        for (var i = 0; i < rows.count; ++i) {
            if (rows.itemAt(i))
                rows.itemAt(i).value = values[i][range]
        }
    }
    function setValue(ink, v) {
        var next = values.slice()
        next[ink] = next[ink].slice()
        next[ink][range] = Math.round(v)
        values = next
        requestPreview()
    }

    onPreview: send(previewBox.checked ? "preview" : "cancel")
    onConfirmRequested: { send("confirm"); finish("confirm") }
    onCancelRequested: { send("cancel"); finish("cancel") }
    onPageDataArrived: {
        values = [[0, 0, 0, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, 0, 0, 0],
                  [0, 0, 0, 0, 0, 0, 0, 0, 0]]
        range = 0
        rangeBox.currentIndex = 0
        showRange()
        if (previewBox.checked)
            send("preview")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiComboBox {
            id: rangeBox
            objectName: "range"
            Layout.fillWidth: true
            label: Tr.s("IDS_SELECT_COLOR_RANGE", "Colors")
            model: [Tr.s("IDS_COLOR_RED", "Red"), Tr.s("IDS_COLOR_YELLOW", "Yellow"), Tr.s("IDS_COLOR_GREEN", "Green"),
                    Tr.s("IDS_COLOR_CYAN", "Cyan"), Tr.s("IDS_COLOR_BLUE", "Blue"), Tr.s("IDS_COLOR_MAGENTA", "Magenta"),
                    Tr.s("IDS_COLOR_WHITE", "White"), Tr.s("IDS_COLOR_NEUTRAL", "Neutral"), Tr.s("IDS_COLOR_BLACK", "Black")]
            onActivated: function(index) { dialog.range = index; dialog.showRange() }
        }
        Repeater {
            id: rows
            model: [Tr.s("IDS_COLOR_CYAN", "Cyan"), Tr.s("IDS_COLOR_MAGENTA", "Magenta"),
                    Tr.s("IDS_COLOR_YELLOW", "Yellow"), Tr.s("IDS_COLOR_BLACK", "Black")]
            UiValueSlider {
                objectName: dialog.inks[index]
                Layout.fillWidth: true
                label: modelData
                from: -100; to: 100; suffix: "%"
                onMoved: function(v) { dialog.setValue(index, v) }
            }
        }
        RowLayout {
            spacing: Theme.gapM
            UiRadioButton {
                objectName: "relative"
                checked: true
                text: Tr.s("IDS_SELECT_COLOR_RELATIVE", "Relative")
                onToggled: dialog.requestPreview()
            }
            UiRadioButton {
                id: absolute
                objectName: "absolute"
                text: Tr.s("IDS_SELECT_COLOR_ABSOLUTE", "Absolute")
                onToggled: dialog.requestPreview()
            }
        }
        UiCheckBox {
            id: previewBox
            objectName: "previewBox"
            text: Tr.s("IDS_PHOTO_PREVIEW", "Preview")
            checked: true
            onToggled: dialog.send(checked ? "preview" : "cancel")
        }
        Item { Layout.fillHeight: true }
    }
}
