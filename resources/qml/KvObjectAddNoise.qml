import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Add noise: a G'MIC noise filter of an amplitude, a noise type and what
// happens to values out of range. Every change previews on the picture while
// "Preview" is ticked; unticked, the preview is taken back.
UiDialog {
    id: dialog

    pageName: "KvObjectAddNoise.qml"
    title: Tr.s("IDS_MODEL_EFFECT_ADD_NOISE", "add noise")
    cardWidth: 520
    cardHeight: 400
    autoClose: false
    initialFocusItem: amplitude.slider

    readonly property string filterKey: "IDS_MODEL_EFFECT_ADD_NOISE"
    property bool loaded: false

    // Shortest decimal form, joined by commas.
    function num(v) { return String(Number(Number(v).toFixed(6))) }
    function commandLine() {
        return "fx_noise " + [num(amplitude.value), noiseType.currentIndex, 0, valueAction.currentIndex, 0, 50, 50]
            .map(num).join(",")
    }
    function send(action) {
        if (loaded && host)
            host.doImageGmicFilter(commandLine(), action, filterKey)
    }
    function update() { send(previewBox.checked ? "preview" : "cancel") }
    function finishWith(action) {
        var line = commandLine()
        var owner = host
        if (action === "confirm")
            accept()
        else
            reject()
        if (owner)
            owner.doImageGmicFilter(line, action, filterKey)
    }

    onPreview: update()
    onConfirmRequested: finishWith("confirm")
    onCancelRequested: finishWith("cancel")
    Component.onCompleted: { loaded = true; update() }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiValueSlider {
            id: amplitude
            objectName: "amplitude"
            Layout.fillWidth: true
            label: Tr.s("IDS_MODEL_EFFECT_AMPLITUDE", "Amplitude")
            from: 0
            to: 200
            value: 10
            resetValue: 10
            onMoved: dialog.requestPreview()
        }
        UiLabel {
            Layout.fillWidth: true
            text: Tr.s("IDS_MODEL_EFFECT_NOISE_TYPE", "Noise type")
            wrapMode: Text.WordWrap
        }
        UiComboBox {
            id: noiseType
            objectName: "noiseType"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_MODEL_EFFECT_NOISE_TYPE", "Noise type")
            model: [Tr.s("IDS_PAINTER_MASK_GAUSS", "Gauss"), Tr.s("IDS_MODEL_EFFECT_UNANIMOUS", "Uniform"),
                    Tr.s("IDS_MODEL_EFFECT_PULSE", "Pulse"), Tr.s("IDS_MODEL_EFFECT_POISSON", "Poisson")]
            onActivated: dialog.update()
        }
        UiLabel {
            Layout.fillWidth: true
            text: Tr.s("IDS_MODEL_EFFECT_VALUE_ACTION", "Value action")
            wrapMode: Text.WordWrap
        }
        UiComboBox {
            id: valueAction
            objectName: "valueAction"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_MODEL_EFFECT_VALUE_ACTION", "Value action")
            model: [Tr.s("IDS_IMAGE_FILL_NO", "Null"), Tr.s("IDS_CROPPING", "Cropping"),
                    Tr.s("IDS_NORMALIZATION", "Normalization")]
            currentIndex: 1
            onActivated: dialog.update()
        }
        UiCheckBox {
            id: previewBox
            objectName: "preview"
            text: Tr.s("IDS_HUE_SATURATION_PREVIEW", "Preview")
            checked: true
            onToggled: dialog.update()
        }
        Item { Layout.fillHeight: true }
    }
}
