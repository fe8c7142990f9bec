import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Binarization of the selected picture: pixels below the threshold take the
// first colour, the others the second, optionally after removing shadows or
// noise. The threshold starts at the picture's automatic value; changes
// preview at most every 200 ms while "Preview" is ticked.
UiDialog {
    id: dialog

    pageName: "KvBinarizationSetting.qml"
    title: Tr.s("IDS_FILTER_BINARIZATION", "Binarization")
    cardWidth: 560
    cardHeight: 400
    autoClose: false
    initialFocusItem: threshold.slider

    property bool pending: false
    property bool swapped: false

    // "#aarrggbb" of an entry of the window's colour record.
    function colourText(key) {
        var info = host && host.colorInfo ? host.colorInfo[key] : null
        var c = Qt.lighter(info && info.color ? String(info.color) : (key === "binarycolor0" ? "black" : "white"), 1.0)
        var alpha = info && info.alpha !== undefined && isFinite(Number(info.alpha)) ? Math.max(0, Math.min(255, Number(info.alpha))) : Math.round(c.a * 255)
        function hex(v) { var t = Math.round(v).toString(16); return t.length < 2 ? "0" + t : t }
        return "#" + hex(alpha) + hex(c.r * 255) + hex(c.g * 255) + hex(c.b * 255)
    }
    readonly property string colour0: colourText(swapped ? "binarycolor1" : "binarycolor0")
    readonly property string colour1: colourText(swapped ? "binarycolor0" : "binarycolor1")

    function send(action) {
        if (!host)
            return
        host.doColorBinary({
            "doFlag": action,
            "threshold": Math.round(threshold.value),
            "enable_blur": optimise.currentIndex,
            "outputcolor0": colour0,
            "outputcolor1": colour1
        })
    }
    function changed() {
        if (throttle.running) {
            pending = true
            return
        }
        throttle.start()
    }
    function resetThreshold() {
        threshold.value = host && host.getImageDivideValue ? Math.max(0, Math.min(255, host.getImageDivideValue())) : 128
        changed()
    }

    Timer {
        id: throttle
        interval: 200
        onTriggered: {
            if (previewBox.checked)
                dialog.send("preview")
            if (dialog.pending) {
                dialog.pending = false
                throttle.start()
            }
        }
    }

    onConfirmRequested: { send("confirm"); finish("confirm") }
    onCancelRequested: { finish("cancel"); send("cancel") }
    onPageDataArrived: {
        swapped = false
        optimise.currentIndex = 0
        resetThreshold()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiValueSlider {
            id: threshold
            objectName: "threshold"
            Layout.fillWidth: true
            label: Tr.s("IDS_LABEL_THRESHOLD_VALUE", "Threshold value")
            from: 0; to: 255
            onMoved: dialog.changed()
        }
        UiComboBox {
            id: optimise
            objectName: "optimise"
            Layout.fillWidth: true
            label: Tr.s("IDS_BINARIZATION_OPTIMISE", "Optimise")
            model: [Tr.s("IDS_BINARIZATION_NOT_USED", "not used"), Tr.s("IDS_BINARIZATION_REMOVE_SHADOWS", "remove shadows"),
                    Tr.s("IDS_BINARIZATION_REMOVE_NOISE", "remove noise")]
            onActivated: dialog.changed()
        }
        RowLayout {
            spacing: Theme.gapM
            UiColorSwatch {
                objectName: "colour0"
                label: Tr.s("IDS_BINARIZATION_COLOR_DARK", "Below the threshold")
                color: dialog.colour0
                activeFocusOnTab: false
            }
            UiButton {
                objectName: "swapColours"
                text: "\u21c4"
                toolTipText: Tr.s("IDS_BINARIZATION_SWAP", "Swap colours")
                Accessible.name: toolTipText
                onClicked: { dialog.swapped = !dialog.swapped; dialog.changed() }
            }
            UiColorSwatch {
                objectName: "colour1"
                label: Tr.s("IDS_BINARIZATION_COLOR_LIGHT", "Above the threshold")
                color: dialog.colour1
                activeFocusOnTab: false
            }
        }
        RowLayout {
            spacing: Theme.gapM
            UiCheckBox {
                id: previewBox
                objectName: "previewBox"
                text: Tr.s("IDS_PHOTO_PREVIEW", "Preview")
                checked: true
                onToggled: dialog.send(checked ? "preview" : "cancel")
            }
            UiButton {
                objectName: "reset"
                text: Tr.s("IDS_BTN_RESET", "Reset")
                onClicked: dialog.resetThreshold()
            }
        }
        Item { Layout.fillHeight: true }
    }
}
