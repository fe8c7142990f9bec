import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A custom mask from the selected picture: one of five rules turns it into
// grey values, the brightness moves them; the preview shows the mask as it
// will be saved into the user's mask list.
UiDialog {
    id: dialog

    pageName: "KvShowCustomMaskDialog.qml"
    title: Tr.s("IDS_CUSTOM_MASK", "custom mask")
    cardWidth: 640
    cardHeight: 600
    autoClose: false
    initialFocusItem: brightnessSlider.slider

    // 1 grey value, 2 red, 3 green, 4 blue, 5 the current mask (alpha).
    property int maskType: 1
    readonly property int brightness: Math.round(brightnessSlider.value)
    readonly property var rules: [
        [1, "IDS_CUSTOM_MASK_GREY_VALUE", "grey value"],
        [2, "IDS_CUSTOM_MASK_RED_VALUE", "red channel"],
        [3, "IDS_CUSTOM_MASK_GREEN_VALUE", "green channel"],
        [4, "IDS_CUSTOM_MASK_BLUE_VELUE", "blue channel"],
        [5, "IDS_CUSTOM_MASK_CURRENT", "current mask"]
    ]

    function previewSource() {
        return "image://CodeImg/maskcustom?maskid=Image_Effect_MaskCustom&masktype=" + maskType
               + "&brightness=" + brightness + "&random=" + Math.floor(Math.random() * 1000)
    }
    function close(confirmed) {
        if (host) {
            if (confirmed)
                host.setCustomMaskObject(maskType, brightness)
            host.emptyMaskObject()
        }
        finish(confirmed ? "confirm" : "cancel")
        if (confirmed && host)
            host.showMessage(Tr.s("LANG_MSGBOX_INFO", "Message"),
                             Tr.s("IDS_CREATE_CUSTOM_MASK_SUCCESS", "successed for create custom mask"), "OK", "INFO")
    }

    onConfirmRequested: close(true)
    onCancelRequested: close(false)
    Component.onCompleted: preview.source = previewSource()
    onPageDataArrived: {
        maskType = 1
        brightnessSlider.value = 0
        preview.source = previewSource()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Theme.h(60)
            Layout.preferredHeight: Theme.h(240)
            color: Theme.colors.darkBg
            Image {
                id: preview
                objectName: "customMaskPreview"
                anchors.fill: parent
                anchors.margins: Theme.gapS
                fillMode: Image.PreserveAspectFit
                cache: false
                asynchronous: false
            }
        }
        GridLayout {
            Layout.fillWidth: true
            columns: 3
            columnSpacing: Theme.gapM
            rowSpacing: Theme.gapS
            Repeater {
                model: dialog.rules
                delegate: UiRadioButton {
                    required property var modelData
                    objectName: "maskRule" + modelData[0]
                    Layout.fillWidth: true
                    text: Tr.s(modelData[1], modelData[2])
                    checked: dialog.maskType === modelData[0]
                    onClicked: {
                        dialog.maskType = modelData[0]
                        preview.source = dialog.previewSource()
                    }
                }
            }
        }
        UiValueSlider {
            id: brightnessSlider
            objectName: "maskBrightness"
            Layout.fillWidth: true
            label: Tr.s("IDS_CUSTOM_MASK_BRIGHTNESS", "brightness")
            from: -127
            to: 127
            resetValue: 0
            onMoved: preview.source = dialog.previewSource()
            onCommitted: preview.source = dialog.previewSource()
        }
    }
}
