import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Brightness and contrast of the selected picture. Each change shows on the
// picture at once; OK keeps it, Cancel restores the picture.
UiDialog {
    id: dialog

    pageName: "KvObjectPhotoBrightness.qml"
    title: Tr.s("IDS_PHOTO_BRIGHTNESS_CONTRAST", "Brightness/Contrast")
    cardWidth: 560
    cardHeight: 300
    autoClose: false
    initialFocusItem: brightness.slider

    function send(action) {
        if (!host)
            return
        var closing = action === "preview" ? "" : pageName
        host.doImageBrightnessAndContrast(Math.round(brightness.value), contrast.value, action, closing)
    }
    function finishWith(action) {
        send(action)
        // Also closed when the window had no picture to apply it to.
        finish(action)
    }
    function resetAll() {
        brightness.value = 0
        contrast.value = 0
    }

    onPreview: send("preview")
    onConfirmRequested: finishWith("confirm")
    onCancelRequested: finishWith("cancel")
    onPageDataArrived: resetAll()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiValueSlider {
            id: brightness
            objectName: "brightness"
            Layout.fillWidth: true
            label: Tr.s("IDS_PHOTO_BRIGHTNESS", "Brightness")
            from: -150
            to: 150
            onMoved: dialog.requestPreview()
        }
        UiValueSlider {
            id: contrast
            objectName: "contrast"
            Layout.fillWidth: true
            label: Tr.s("IDS_PHOTO_CONTRAST", "Contrast")
            from: -50
            to: 100
            onMoved: dialog.requestPreview()
        }
        UiButton {
            objectName: "reset"
            Layout.alignment: Qt.AlignLeft
            text: Tr.s("IDS_BTN_RESET", "Reset")
            onClicked: {
                dialog.resetAll()
                dialog.requestPreview()
            }
        }
        Item { Layout.fillHeight: true }
    }
}
