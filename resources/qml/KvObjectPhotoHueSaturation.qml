import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Hue, saturation and lightness of the selected picture, for all colours
// ("Master") or one colour range at a time. Each change shows on the picture.
UiDialog {
    id: dialog

    pageName: "KvObjectPhotoHueSaturation.qml"
    title: Tr.s("IDS_PHOTO_HUE_SATURATION", "Hue/Saturation")
    cardWidth: 600
    cardHeight: 420
    autoClose: false
    initialFocusItem: channel

    // Each range: name and its hue points in degrees (fading in from the
    // first to the second, full to the third, fading out to the fourth).
    readonly property var ranges: [
        { "name": Tr.s("IDS_PHOTO_MASTER", "Master"), "hues": [0, 0, 360, 360] },
        { "name": Tr.s("IDS_COLOR_REDS", "Reds"), "hues": [315, 345, 15, 45] },
        { "name": Tr.s("IDS_COLOR_YELLOWS", "Yellows"), "hues": [15, 45, 75, 105] },
        { "name": Tr.s("IDS_COLOR_GREENS", "Greens"), "hues": [75, 105, 135, 165] },
        { "name": Tr.s("IDS_COLOR_CYANS", "Cyans"), "hues": [135, 165, 195, 225] },
        { "name": Tr.s("IDS_COLOR_BLUES", "Blues"), "hues": [195, 225, 255, 285] },
        { "name": Tr.s("IDS_COLOR_MAGENTAS", "Magentas"), "hues": [255, 285, 315, 345] }
    ]
    // Hue, saturation and lightness of each range.
    property var amounts: []

    function cleared() {
        var out = []
        for (var i = 0; i < ranges.length; ++i)
            out.push([0, 0, 0])
        return out
    }
    function showRange() {
        var a = amounts[Math.max(0, channel.currentIndex)]
        if (!a)
            return
        hue.value = a[0]
        saturation.value = a[1]
        lightness.value = a[2]
    }
    function store(slot, v) {
        var next = amounts.map(function(a) { return a.slice() })
        next[Math.max(0, channel.currentIndex)][slot] = Math.round(v)
        amounts = next
        requestPreview()
    }
    function column(pick) {
        var out = []
        for (var i = 0; i < ranges.length; ++i)
            out.push(pick(i))
        return out
    }
    function send(action) {
        if (!host)
            return
        host.doImageHSLAdjust(column(function(i) { return ranges[i].hues[0] }),
                              column(function(i) { return ranges[i].hues[1] }),
                              column(function(i) { return ranges[i].hues[2] }),
                              column(function(i) { return ranges[i].hues[3] }),
                              column(function(i) { return amounts[i][0] }),
                              column(function(i) { return amounts[i][1] }),
                              column(function(i) { return amounts[i][2] }),
                              colorize.checked, action, action === "confirm" ? pageName : "")
    }
    function finishWith(action) {
        send(action)
        finish(action)
    }

    Component.onCompleted: amounts = cleared()
    onPreview: send("preview")
    onConfirmRequested: finishWith("confirm")
    onCancelRequested: finishWith("cancel")
    onPageDataArrived: {
        amounts = cleared()
        channel.currentIndex = 0
        colorize.checked = false
        showRange()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiComboBox {
            id: channel
            objectName: "channel"
            Layout.fillWidth: true
            label: Tr.s("IDS_PHOTO_RANGE", "Colors")
            model: dialog.ranges
            textRole: "name"
            onCurrentIndexChanged: dialog.showRange()
        }
        UiValueSlider {
            id: hue
            objectName: "hue"
            Layout.fillWidth: true
            label: Tr.s("IDS_PHOTO_HUE", "Hue")
            from: -180
            to: 180
            onMoved: function(v) { dialog.store(0, v) }
        }
        UiValueSlider {
            id: saturation
            objectName: "saturation"
            Layout.fillWidth: true
            label: Tr.s("IDS_PHOTO_SATURATION", "Saturation")
            from: -100
            to: 100
            onMoved: function(v) { dialog.store(1, v) }
        }
        UiValueSlider {
            id: lightness
            objectName: "lightness"
            Layout.fillWidth: true
            label: Tr.s("IDS_PHOTO_LIGHTNESS", "Lightness")
            from: -100
            to: 100
            onMoved: function(v) { dialog.store(2, v) }
        }
        UiCheckBox {
            id: colorize
            objectName: "colorize"
            text: Tr.s("IDS_PHOTO_COLORIZE", "Colorize")
            onToggled: dialog.requestPreview()
        }
        Item { Layout.fillHeight: true }
    }
}
