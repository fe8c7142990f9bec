import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The shared form of the alpha and spot-colour channel dialogs: the name (64
// characters at most), for alpha channels the colour indication ("mask area",
// "select area" and, when options of an alpha channel are edited, "spot
// color"), the colour (picked through the colour dialog's custom mode) and the
// transparency or density. Confirm hands the fields to the channel controller
// by `mode`: "alphaOption", "spotOption", "createAlpha" or "createSpot".
UiDialog {
    id: dialog

    property string mode: "createAlpha"
    property string customId: "createAlphaChannel"
    readonly property bool alpha: mode === "alphaOption" || mode === "createAlpha"
    readonly property bool withSpotChoice: mode === "alphaOption"
    readonly property var ctl: typeof channelUIControl !== "undefined" ? channelUIControl : null

    property int indicate: 0
    property color chosenColor: "#000000"
    property int rowIndex: -1
    property bool picking: false

    cardWidth: 360
    cardHeight: alpha ? 290 : 200
    autoClose: false
    enabled: !picking
    confirmEnabled: !!ctl

    function number(key, fallback) {
        var v = param(key)
        return v === null || String(v).length === 0 || isNaN(Number(v)) ? fallback : Number(v)
    }

    onPageDataArrived: {
        var name = param("channelName")
        nameField.text = name === null ? "" : String(name)
        indicate = number("indicate", 0)
        var c = param("color")
        if (c !== null && String(c).length > 0)
            chosenColor = String(c)
        valueBox.realValue = number(alpha ? "transparent" : "densty", 50)
        rowIndex = number("index", -1)
    }
    onConfirmRequested: {
        if (ctl) {
            var value = Math.round(valueBox.realValue)
            if (mode === "alphaOption")
                ctl.setAlphaOptionParams(nameField.text, indicate, chosenColor, value, rowIndex)
            else if (mode === "spotOption")
                ctl.setSpotOptionParams(nameField.text, chosenColor, value, rowIndex)
            else if (mode === "createAlpha")
                ctl.setCreateAlphaParams(nameField.text, indicate, chosenColor, value)
            else
                ctl.setCreateSpotParams(nameField.text, chosenColor, value)
        }
        accept()
    }
    onCancelRequested: reject()

    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onUpdateCustomColor(id, colorValue) {
            if (id === dialog.customId && colorValue && colorValue.color !== undefined)
                dialog.chosenColor = colorValue.color
        }
        function onNotifyCloseColorDialog() { dialog.picking = false }
    }

    GridLayout {
        anchors.fill: parent
        columns: 2
        columnSpacing: Theme.gapM
        rowSpacing: Theme.gapS

        UiLabel { text: Tr.s("IDS_VP_NAME", "Name") }
        UiTextField {
            id: nameField
            objectName: "channelName"
            Accessible.name: Tr.s("IDS_VP_NAME", "Name")
            Layout.fillWidth: true
            maximumLength: 64
        }

        UiLabel { visible: dialog.alpha; text: " " }
        ColumnLayout {
            visible: dialog.alpha
            spacing: 0
            UiRadioButton {
                objectName: "maskArea"
                text: Tr.s("IDS_MASK_AREA", "mask area")
                checked: dialog.indicate === 1
                onClicked: dialog.indicate = 1
            }
            UiRadioButton {
                objectName: "selectArea"
                text: Tr.s("IDS_SELECT_AREA", "select area")
                checked: dialog.indicate === 0
                onClicked: dialog.indicate = 0
            }
            UiRadioButton {
                objectName: "spotColor"
                visible: dialog.withSpotChoice
                text: Tr.s("IDS_SPOT_COLOR", "spot color")
                checked: dialog.indicate === 2
                onClicked: dialog.indicate = 2
            }
        }

        UiLabel { text: Tr.s("IDS_ART_TEXT_COLOR", "Color") + ":" }
        UiColorSwatch {
            objectName: "channelColor"
            color: dialog.chosenColor
            label: Tr.s("IDS_ART_TEXT_COLOR", "Color")
            onPicked: {
                if (!dialog.host)
                    return
                dialog.picking = true
                dialog.host.showColorSelectionDialogQml("custom", "optype=color&opkey=custom&customId="
                                                        + dialog.customId + "&opColor=" + dialog.chosenColor, false)
            }
        }

        UiLabel {
            text: dialog.alpha && dialog.indicate !== 2 ? Tr.s("IDS_LABEL_TRANSPARENCY", "Transparency")
                                                        : Tr.s("IDS_LABEL_DENSITY_COLON", "Density:")
        }
        UiSpinBox {
            id: valueBox
            objectName: "channelValue"
            Accessible.name: dialog.alpha && dialog.indicate !== 2 ? Tr.s("IDS_LABEL_TRANSPARENCY", "Transparency")
                                                                  : Tr.s("IDS_LABEL_DENSITY_COLON", "Density:")
            realFrom: 0
            realTo: 100
            realStep: 1
            realValue: 50
            suffix: " %"
        }
    }
}
