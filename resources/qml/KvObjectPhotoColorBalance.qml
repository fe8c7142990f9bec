import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Colour balance of the selected picture: three colour pairs for each of
// shadows, midtones and highlights. While "Preview" is ticked each change
// shows on the picture; unticking it shows the picture unchanged.
UiDialog {
    id: dialog

    pageName: "KvObjectPhotoColorBalance.qml"
    title: Tr.s("IDS_PHOTO_COLOR_BALANCE", "Color balance")
    cardWidth: 600
    cardHeight: 460
    autoClose: false
    initialFocusItem: cyanRed.slider

    // Nine values in the order the window takes them: midtones, shadows,
    // highlights, each cyan-red, magenta-green, yellow-blue.
    property var values: [0, 0, 0, 0, 0, 0, 0, 0, 0]
    // 0 shadows, 1 midtones, 2 highlights.
    property int tone: 1
    readonly property var toneOffset: [3, 0, 6]

    function showTone() {
        var at = toneOffset[tone]
        cyanRed.value = values[at]
        magentaGreen.value = values[at + 1]
        yellowBlue.value = values[at + 2]
    }
    function store(slot, v) {
        var next = values.slice()
        next[toneOffset[tone] + slot] = Math.round(v)
        values = next
        requestPreview()
    }
    function send(action) {
        if (!host)
            return
        var v = action === "preview" && !previewBox.checked ? [0, 0, 0, 0, 0, 0, 0, 0, 0] : values
        var keep = action === "preview" && !previewBox.checked ? false : luminosity.checked
        host.doImageColorBalance(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], keep, action,
                                 action === "preview" ? "" : pageName)
    }
    function finishWith(action) {
        send(action)
        finish(action)
    }

    onToneChanged: showTone()
    onPreview: send("preview")
    onConfirmRequested: finishWith("confirm")
    onCancelRequested: finishWith("cancel")
    onPageDataArrived: {
        values = [0, 0, 0, 0, 0, 0, 0, 0, 0]
        tone = 1
        showTone()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            text: Tr.s("IDS_PHOTO_TONE_BALANCE", "Tone balance")
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapL
            UiRadioButton {
                objectName: "shadows"
                text: Tr.s("IDS_PHOTO_SHADOWS", "Shadows")
                checked: dialog.tone === 0
                onToggled: if (checked) dialog.tone = 0
            }
            UiRadioButton {
                objectName: "midtones"
                text: Tr.s("IDS_PHOTO_MIDTONES", "Midtones")
                checked: dialog.tone === 1
                onToggled: if (checked) dialog.tone = 1
            }
            UiRadioButton {
                objectName: "highlights"
                text: Tr.s("IDS_PHOTO_HIGHLIGHTS", "Highlights")
                checked: dialog.tone === 2
                onToggled: if (checked) dialog.tone = 2
            }
        }
        UiValueSlider {
            id: cyanRed
            objectName: "cyanRed"
            Layout.fillWidth: true
            label: Tr.s("IDS_PHOTO_CYAN_RED", "Cyan – Red")
            from: -100
            to: 100
            onMoved: function(v) { dialog.store(0, v) }
        }
        UiValueSlider {
            id: magentaGreen
            objectName: "magentaGreen"
            Layout.fillWidth: true
            label: Tr.s("IDS_PHOTO_MAGENTA_GREEN", "Magenta – Green")
            from: -100
            to: 100
            onMoved: function(v) { dialog.store(1, v) }
        }
        UiValueSlider {
            id: yellowBlue
            objectName: "yellowBlue"
            Layout.fillWidth: true
            label: Tr.s("IDS_PHOTO_YELLOW_BLUE", "Yellow – Blue")
            from: -100
            to: 100
            onMoved: function(v) { dialog.store(2, v) }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapL
            UiCheckBox {
                id: luminosity
                objectName: "luminosity"
                text: Tr.s("IDS_PHOTO_PRESERVE_LUMINOSITY", "Preserve luminosity")
                checked: true
                onToggled: dialog.requestPreview()
            }
            UiCheckBox {
                id: previewBox
                objectName: "previewBox"
                text: Tr.s("IDS_PHOTO_PREVIEW", "Preview")
                checked: true
                onToggled: dialog.requestPreview()
            }
        }
        Item { Layout.fillHeight: true }
    }
}
