import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The colour selection dialog of the colour panels: a few swatches, red,
// green, blue and opacity sliders and the colour as text ("#AARRGGBB",
// "#RRGGBB" or "transparent"). Confirm hands the colour to the panel that asked
// (syncSuckerColor with its "opkey") and closes with "color" and "opkey".
UiDialog {
    id: dialog

    pageName: "KvObjectPhotoColorSelectionDialog.qml"
    title: Tr.s("IDS_COLOR_SELECT", "Colour")
    cardWidth: 360
    cardHeight: 320
    autoClose: false
    initialFocusItem: colorText
    confirmEnabled: textValid

    readonly property string opkey: param("opkey") === null ? "" : String(param("opkey"))
    property color current: "#ffff0000"
    property bool textValid: true

    function twoHex(v) {
        var s = Math.round(v * 255).toString(16)
        return s.length < 2 ? "0" + s : s
    }
    // "#AARRGGBB", alpha first.
    function argbText(c) {
        return ("#" + twoHex(c.a) + twoHex(c.r) + twoHex(c.g) + twoHex(c.b)).toUpperCase()
    }
    // c: a colour or a colour text.
    function setCurrent(c) {
        current = c
        c = current
        red.value = Math.round(c.r * 255)
        green.value = Math.round(c.g * 255)
        blue.value = Math.round(c.b * 255)
        alpha.value = Math.round(c.a * 255)
        colorText.text = argbText(c)
        textValid = true
    }
    function fromSliders() {
        current = Qt.rgba(red.value / 255, green.value / 255, blue.value / 255, alpha.value / 255)
        colorText.text = argbText(current)
        textValid = true
    }
    // Colour text: "#RRGGBB", "#AARRGGBB" or "transparent"; anything else
    // marks the field and keeps the colour.
    function fromText(text) {
        var t = text.trim()
        var ok = /^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/.test(t) || t.toLowerCase() === "transparent"
        if (ok) {
            current = t.toLowerCase() === "transparent" ? "#00000000" : t
            var c = current
            red.value = Math.round(c.r * 255)
            green.value = Math.round(c.g * 255)
            blue.value = Math.round(c.b * 255)
            alpha.value = Math.round(c.a * 255)
        }
        textValid = ok
    }

    onPageDataArrived: {
        var given = param("opColor")
        if (given !== null && String(given).length > 0)
            setCurrent(String(given))
        else
            setCurrent(current)
    }
    onConfirmRequested: {
        if (!textValid)
            return
        var text = argbText(current)
        // "custom": the page that asked listens for its own identifier.
        var customId = param("customId")
        if (host && opkey === "custom" && customId !== null)
            host.notifyCustomColor(String(customId), current)
        else if (host)
            host.notifyColorPicker(opkey, current)
        // A settings row of a page object ("opid" its setting's id) takes its answer.
        var opid = param("opid")
        if (host && opid !== null && String(opid).length > 0 && typeof host.doExchangeEduObjValue === "function")
            host.doExchangeEduObjValue(String(opid), text)
        accept({ "color": text, "opkey": opkey })
    }
    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.h(4)

        RowLayout {
            spacing: Theme.gapS
            Layout.fillWidth: true
            Rectangle {
                objectName: "colorPreview"
                Layout.preferredWidth: Theme.w(32)
                Layout.preferredHeight: Theme.h(32)
                color: dialog.current
                border.color: "#797979"
                radius: Theme.w(4)
            }
            QQC.TextField {
                id: colorText
                objectName: "colorText"
                Layout.fillWidth: true
                // Narrow enough for the swatches beside it in the dialog by the tool bar.
                Layout.preferredWidth: Theme.w(96)
                Layout.minimumWidth: Theme.w(64)
                Layout.preferredHeight: Theme.h(32)
                selectByMouse: true
                maximumLength: 32
                Accessible.name: Tr.s("IDS_COLOR_VALUE", "Colour value")
                onTextEdited: dialog.fromText(text)
                color: dialog.textValid ? palette.text : "#e04040"
            }
            Grid {
                columns: 8
                spacing: Theme.w(2)
                Repeater {
                    model: ["#ffffffff", "#ff000000", "#ffff0000", "#ffff8000", "#ffffff00", "#ff00c000",
                            "#ff00c0ff", "#ff0040ff", "#ff8000ff", "#ffff00ff", "#ff808080", "#ffc0c0c0",
                            "#ff804000", "#ff008080", "#ff000080", "#00000000"]
                    delegate: Rectangle {
                        width: Theme.w(14)
                        height: Theme.h(14)
                        color: modelData
                        border.color: "#797979"
                        Accessible.name: modelData
                        MouseArea {
                            anchors.fill: parent
                            onClicked: dialog.setCurrent(modelData)
                        }
                    }
                }
            }
        }
        UiSlider { id: red; label: Tr.s("IDS_COLOR_RED", "Red"); from: 0; to: 255; Layout.fillWidth: true; Layout.maximumHeight: Theme.h(24); onMoved: dialog.fromSliders() }
        UiSlider { id: green; label: Tr.s("IDS_COLOR_GREEN", "Green"); from: 0; to: 255; Layout.fillWidth: true; Layout.maximumHeight: Theme.h(24); onMoved: dialog.fromSliders() }
        UiSlider { id: blue; label: Tr.s("IDS_COLOR_BLUE", "Blue"); from: 0; to: 255; Layout.fillWidth: true; Layout.maximumHeight: Theme.h(24); onMoved: dialog.fromSliders() }
        UiSlider { id: alpha; label: Tr.s("IDS_COLOR_OPACITY", "Opacity"); from: 0; to: 255; Layout.fillWidth: true; Layout.maximumHeight: Theme.h(24); onMoved: dialog.fromSliders() }
        Item { Layout.fillHeight: true }
    }
}
