import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The colour page of the settings: the working space and the policy of each
// colour mode, and the two questions asked when a file is opened. Each change
// goes to the colour-space controller at once; the window writes the settings
// file when the settings page closes.
Item {
    id: page

    readonly property var control: typeof colorspaceControl !== "undefined" ? colorspaceControl : null
    readonly property var modes: ["RGB", "CMYK"]

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight

    function policyTexts(mode) {
        return [Tr.s("IDS_IMAGE_FILL_NO", "Null"), Tr.s("IDS_COLORSPACE_RESERVE_FILE", "Reserve file"),
                mode === "RGB" ? Tr.s("IDS_COLORSPACE_CHANGE_RGB", "Change to RGB")
                               : Tr.s("IDS_COLORSPACE_CHANGE_CMYK", "Change to CMYK")]
    }
    function spaceCombo(mode) { return mode === "RGB" ? rgbSpace : cmykSpace }
    // The names and the working space's row, as the controller has them now.
    function reloadSpace(mode) {
        var combo = spaceCombo(mode)
        combo.model = control ? control.getColorspaceNameList(mode) : []
        combo.currentIndex = control ? control.getModelCurrentIndex(mode, true) : -1
    }

    Component.onCompleted: {
        reloadSpace("RGB")
        reloadSpace("CMYK")
        if (control)
            control.qmlNotifyInit(true)
    }

    Connections {
        target: page.control
        ignoreUnknownSignals: true
        function onNotifyColorspaceRecover(mode, index) { page.spaceCombo(mode).currentIndex = index }
        function onNotifyUpdateModel(mode) { page.reloadSpace(mode) }
    }

    GridLayout {
        id: grid
        anchors.fill: parent
        columns: 2
        columnSpacing: Theme.gapM
        rowSpacing: Theme.gapS

        UiLabel {
            Layout.columnSpan: 2
            role: "heading"
            text: Tr.s("IDS_SETUP_WORK_SPACE", "Working space")
        }
        UiLabel { text: "RGB" }
        KvProfileComboBox {
            id: rgbSpace
            objectName: "rgbSpaceBox"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_SETUP_WORK_SPACE", "Working space") + " RGB"
            onActivated: function(index) { if (page.control) page.control.changeColorspace("RGB", index) }
        }
        UiLabel { text: "CMYK" }
        KvProfileComboBox {
            id: cmykSpace
            objectName: "cmykSpaceBox"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_SETUP_WORK_SPACE", "Working space") + " CMYK"
            onActivated: function(index) { if (page.control) page.control.changeColorspace("CMYK", index) }
        }

        UiLabel {
            Layout.columnSpan: 2
            role: "heading"
            text: Tr.s("IDS_COLORSPACE_POLICY", "Colour management policy")
        }
        UiLabel { text: "RGB" }
        UiComboBox {
            id: rgbPolicy
            objectName: "rgbPolicyBox"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_COLORSPACE_POLICY", "Colour management policy") + " RGB"
            model: page.policyTexts("RGB")
            currentIndex: page.control ? page.control.getDefaultConfigRgb() : 1
            onActivated: function(index) { if (page.control) page.control.changeDefaultConfigMode("RGB", index) }
        }
        UiLabel { text: "CMYK" }
        UiComboBox {
            id: cmykPolicy
            objectName: "cmykPolicyBox"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_COLORSPACE_POLICY", "Colour management policy") + " CMYK"
            model: page.policyTexts("CMYK")
            currentIndex: page.control ? page.control.getDefaultConfigCMYK() : 1
            onActivated: function(index) { if (page.control) page.control.changeDefaultConfigMode("CMYK", index) }
        }

        UiSwitch {
            objectName: "openAskSwitch"
            Layout.columnSpan: 2
            Layout.fillWidth: true
            text: Tr.s("IDS_OPEN_ASK", "Open ask")
            checked: page.control ? page.control.getOpenAskState() : false
            onToggled: if (page.control) page.control.changeConfigAsk("open")
        }
        UiSwitch {
            objectName: "missingAskSwitch"
            Layout.columnSpan: 2
            Layout.fillWidth: true
            text: Tr.s("IDS_MISSING_FILE_ASK", "Missing file ask")
            checked: page.control ? page.control.getMissingAskState() : false
            onToggled: if (page.control) page.control.changeConfigAsk("missing")
        }
        // Kept with the others; pasting asks nothing yet.
        UiSwitch {
            objectName: "pasteAskSwitch"
            visible: false
            Layout.columnSpan: 2
            text: Tr.s("IDS_PASTE_ASK", "Paste ask")
            checked: page.control ? page.control.getPasteAskState() : false
            onToggled: if (page.control) page.control.changeConfigAsk("paste")
        }
    }
}
