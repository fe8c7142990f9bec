import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The adjustments of the selected picture: each entry opens its dialog, which
// previews on the picture and confirms as one step; equalise, decolour and
// invert apply at once.
UiDialog {
    id: dialog

    pageName: "KvRightPanelObjcetAdjust.qml"
    title: Tr.s("IDS_PHOTO_ADJUST", "Adjust")
    cardWidth: 460
    cardHeight: 560
    showCancel: false
    confirmText: Tr.s("IDS_BTN_CLOSE", "Close")

    readonly property var toning: typeof toningUIControl !== "undefined" ? toningUIControl : null
    // [object name, text key, English text, what it opens or does]
    readonly property var entries: [
        ["adjustBrightness", "IDS_BRIGHTNESS_CONTRAST", "Brightness and contrast", "KvObjectPhotoBrightness.qml"],
        ["adjustLevels", "IDS_COLOR_LEVEL", "Levels", "levels"],
        ["adjustCurves", "IDS_CURVE", "Curves", "curve"],
        ["adjustHue", "IDS_HUE_SATURATION", "Hue and saturation", "hue"],
        ["adjustColorBalance", "IDS_COLOR_BALANCE", "Colour balance", "color balance"],
        ["adjustBlackWhite", "IDS_BLACK_WHITE", "Black and white", "KvObjectPhotoBlackAndWhite.qml"],
        ["adjustExposure", "IDS_EXPOSURE", "Exposure", "KvObjectPhotoExposure.qml"],
        ["adjustVibrance", "IDS_NATURAL_SATURATION", "Vibrance", "KvObjectPhotoNaturalSaturation.qml"],
        ["adjustSelectiveColor", "IDS_OPTIONAL_COLOR", "Selective colour", "KvObjectPhotoOptionalColor.qml"],
        ["adjustShadowHighlight", "IDS_SHADOW_HIGH_LIGHT", "Shadows and highlights", "KvObjectPhotoShadowHighLight.qml"],
        ["adjustPosterize", "IDS_TONE_SEPARATION", "Posterize", "KvObjectPhotoToneSeparation.qml"],
        ["adjustThreshold", "IDS_LABEL_THRESHOLD_VALUE", "Threshold", "KvThresholdValue.qml"],
        ["adjustBinarization", "IDS_BINARIZATION", "Black and white dots", "KvBinarizationSetting.qml"],
        ["adjustEqualize", "IDS_TONE_HOMOGENIZATION", "Equalise", "equalize"],
        ["adjustDecolour", "IDS_DECOLORATION", "Decolour", "decolour"],
        ["adjustInvert", "IDS_INVERT", "Invert", "invert"]
    ]

    function run(what) {
        if (!host)
            return
        if (what === "levels") {
            accept()
            host.showColorLevelDialog()
        } else if (what === "curve" || what === "hue" || what === "color balance") {
            accept()
            host.openObjectPhotoFunc(what)
        } else if (what === "equalize") {
            if (toning)
                toning.doEffectForQml(JSON.stringify({ "effecttype": 1009 }), "confirm", "IDS_TONE_HOMOGENIZATION")
        } else if (what === "decolour") {
            if (toning)
                toning.decoloration()
        } else if (what === "invert") {
            if (toning)
                toning.invertImage()
        } else {
            accept()
            host.showDialog(what, "", true, 0, 0, host.width, host.height, true)
        }
    }

    onConfirmRequested: accept()

    ListView {
        id: list
        objectName: "adjustList"
        anchors.fill: parent
        clip: true
        model: dialog.entries
        delegate: Rectangle {
            objectName: modelData[0]
            width: ListView.view.width
            height: Math.max(Theme.target, label.implicitHeight + 2 * Theme.gapS)
            color: mouse.containsMouse ? Theme.colors.newBtnLightHover : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: label.text
            UiLabel {
                id: label
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Theme.gapM
                anchors.rightMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.WordWrap
                text: Tr.s(modelData[1], modelData[2])
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: dialog.run(modelData[3])
            }
        }
    }
}
