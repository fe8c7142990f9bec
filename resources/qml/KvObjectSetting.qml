import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The parameter page of an effect-list or filter-list entry ("effectid" in
// the page data, e.g. "e-1-3"). Every change previews on the picture; OK
// confirms, Cancel drops the preview.
UiDialog {
    id: dialog

    pageName: "KvObjectSetting.qml"
    title: Tr.s("IDS_EFFECT_SETTING", "Effect settings")
    cardWidth: 600
    cardHeight: 300
    autoClose: false

    readonly property string entry: {
        var id = param("effectid")
        return id === null ? "e-1-1" : id
    }
    readonly property string group: entry.length > 3 ? entry.substring(0, 3) : entry
    readonly property int digit: {
        var n = parseInt(entry.substring(entry.lastIndexOf("-") + 1))
        return isNaN(n) ? 1 : n
    }
    // Sliders of each kind of page: label, range, default.
    readonly property var kinds: ({
        "e-1": [[Tr.s("IDS_EFFECT_DEPTH", "Depth"), 0, 100, 50]],
        "e-2": [[Tr.s("IDS_EFFECT_WAVELENGTH", "Wavelength"), 1, 100, 10],
                [Tr.s("IDS_EFFECT_FREQUENCY", "Frequency"), 1, 100, 5],
                [Tr.s("IDS_EFFECT_AMPLITUDE", "Amplitude"), 1, 100, 20]],
        "e-3": [[Tr.s("IDS_EFFECT_ANGLE", "Angle"), 0, 360, 90]],
        "e-6": [[Tr.s("IDS_EFFECT_X_OFFSET", "Horizontal"), 0, 100, 50],
                [Tr.s("IDS_EFFECT_Y_OFFSET", "Vertical"), 0, 100, 50]],
        "e-7": [[Tr.s("IDS_EFFECT_X_OFFSET", "Horizontal"), 1, 100, 50],
                [Tr.s("IDS_EFFECT_Y_OFFSET", "Vertical"), 1, 100, 50]],
        "e-f": [[Tr.s("IDS_EFFECT_WIND_POWER", "Strength"), 0, 100, 50]],
        "e-g": [[Tr.s("IDS_EFFECT_X_OFFSET", "Horizontal"), 0, 50, 5],
                [Tr.s("IDS_EFFECT_Y_OFFSET", "Vertical"), 0, 50, 5]],
        "f-1": [[Tr.s("IDS_COLOR_RED", "Red"), -100, 100, 0],
                [Tr.s("IDS_COLOR_GREEN", "Green"), -100, 100, 0],
                [Tr.s("IDS_COLOR_BLUE", "Blue"), -100, 100, 0]],
        "f-2": [[Tr.s("IDS_EFFECT_LEVEL", "Level"), 0, 1000, 600]],
        "hsl": [[Tr.s("IDS_EFFECT_RATE", "Strength"), 0, 100, 50]]
    })
    // The yellow washes f-2-6 … f-2-8 share their group with Solarize.
    readonly property string kind: group === "f-2" && digit >= 6 && digit <= 8 ? "hsl" : group
    readonly property var sliders: kinds[kind] !== undefined ? kinds[kind] : kinds["e-1"]
    property var values: []

    function valueAt(i) { return values.length > i ? values[i] : sliders[i][3] }

    function send(action) {
        if (!host)
            return
        switch (kind) {
        case "e-2":
            host.doImageEffectForRippleImage(valueAt(0), valueAt(1), valueAt(2), (digit - 1) % 3, action)
            break
        case "e-3":
            host.doImageEffectForSpiralImage(-valueAt(0), action)
            break
        case "e-6":
            host.doImageEffectForRollImage(valueAt(0), valueAt(1), action)
            break
        case "e-7":
            host.doImageEffectForMosaicImage(valueAt(0), valueAt(1), action)
            break
        case "e-f":
            host.doImageEffectForWind(valueAt(0), 1, action)
            break
        case "e-g":
            host.doImageEffectForShake(valueAt(0), valueAt(1), action)
            break
        case "f-1":
            host.doImageColorBalana(valueAt(0), valueAt(1), valueAt(2), action)
            break
        case "f-2":
            host.doImageEffect("Image_Effect_Solarize", valueAt(0), action)
            break
        case "hsl":
            host.doImageHSL("#fff580", digit - 6, valueAt(0), action)
            break
        default:
            host.doImageBlur("#fff580", valueAt(0), Math.max(0, digit - 1), action)
            break
        }
    }

    onConfirmRequested: {
        send("confirm")
        accept()
    }
    onCancelRequested: {
        if (host)
            host.doImageEffect("Image_Effect_blurmore", 0, "cancel")
        reject()
    }
    onPreview: send("preview")
    onPageDataArrived: values = []
    // The lists open this page at a size of their own; where its controls need
    // more (large type, long translations), the page widens and lengthens itself.
    function fitContent() {
        if (overWindow || !host)
            return
        var wider = Math.ceil(neededWidth + 2 * Theme.pad - width)
        var taller = Math.ceil(neededHeight + 2 * Theme.pad - height)
        if (wider > 0 || taller > 0)
            host.resizeDialog(pageName, 0, 0, Math.max(0, wider), Math.max(0, taller))
    }
    onNeededWidthChanged: Qt.callLater(fitContent)
    onNeededHeightChanged: Qt.callLater(fitContent)
    initialFocusItem: repeater.count > 0 ? repeater.itemAt(0).slider : null

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        Repeater {
            id: repeater
            model: dialog.sliders
            delegate: UiValueSlider {
                objectName: "setting" + index
                Layout.fillWidth: true
                label: modelData[0]
                from: modelData[1]
                to: modelData[2]
                value: modelData[3]
                resetValue: modelData[3]
                onMoved: function(v) {
                    var next = dialog.values.slice()
                    for (var i = next.length; i < dialog.sliders.length; ++i)
                        next.push(dialog.sliders[i][3])
                    next[index] = Math.round(v)
                    dialog.values = next
                    dialog.requestPreview()
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
