import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The mask setup: the mask chosen in the mask list placed over the selected
// picture, sized, turned, mirrored, feathered and inverted. Each change shows
// on the picture; confirm keeps it, cancel takes it back.
UiDialog {
    id: dialog

    pageName: "KvMaskSetupDlg.qml"
    title: Tr.s("IDS_BUTTON_MASKSETUP_TITLE", "advanced settings")
    cardWidth: 620
    cardHeight: 560
    autoClose: false
    initialFocusItem: maskWidth.slider

    readonly property int imgWidth: Math.max(1, parseInt(param("imgWidth")) || 1)
    readonly property int imgHeight: Math.max(1, parseInt(param("imgHeight")) || 1)

    // Without a shape to place there is nothing to send.
    readonly property bool hasShape: shape.status === Image.Ready && shape.sourceSize.width > 0

    function send(action) {
        if (!host || !hasShape)
            return
        host.doApplyMaskToObject(Math.round(maskWidth.value), Math.round(maskHeight.value), Math.round(startX.value),
                                 Math.round(startY.value), angle.value, mirror.checked, Math.round(feather.value),
                                 invert.checked, action)
    }
    function finishWith(action) {
        send(action)
        finish(action)
    }
    function resetAll() {
        maskWidth.value = imgWidth
        maskHeight.value = imgHeight
        startX.value = 0
        startY.value = 0
        angle.value = 0
        feather.value = 0
        mirror.checked = false
        invert.checked = false
    }

    onPreview: send("preview")
    onConfirmRequested: finishWith("confirm")
    onCancelRequested: finishWith("cancel")
    onPageDataArrived: {
        resetAll()
        // The shape belongs to the selected picture; without one there is none to ask for.
        shape.source = host && host.selectObjCount > 0
                ? "image://CodeImg/masksetup?random=" + Math.floor(Math.random() * 1000) : ""
    }

    // Everything scrolls where the window leaves the card less than its
    // height: Cancel and Confirm stay in sight below.
    Flickable {
        id: scroller
        objectName: "maskSetupScroller"
        anchors.fill: parent
        implicitWidth: form.implicitWidth
        implicitHeight: Math.min(form.implicitHeight, Math.max(Theme.target, dialog.bodyRoom))
        contentWidth: width
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: form
            width: scroller.width
            spacing: Theme.gapS

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.h(120)
                color: Theme.colors.darkBg
                Image {
                    id: shape
                    objectName: "maskSetupShape"
                    anchors.fill: parent
                    anchors.margins: Theme.gapS
                    fillMode: Image.PreserveAspectFit
                    cache: false
                }
            }
            UiValueSlider {
                id: maskWidth
                objectName: "maskWidth"
                Layout.fillWidth: true
                label: Tr.s("IDS_WIDTH", "Width")
                from: 1
                to: dialog.imgWidth * 2
                onMoved: dialog.requestPreview()
            }
            UiValueSlider {
                id: maskHeight
                objectName: "maskHeight"
                Layout.fillWidth: true
                label: Tr.s("IDS_HEIGHT", "Height")
                from: 1
                to: dialog.imgHeight * 2
                onMoved: dialog.requestPreview()
            }
            UiValueSlider {
                id: startX
                objectName: "maskX"
                Layout.fillWidth: true
                label: "X"
                from: -dialog.imgWidth
                to: dialog.imgWidth
                onMoved: dialog.requestPreview()
            }
            UiValueSlider {
                id: startY
                objectName: "maskY"
                Layout.fillWidth: true
                label: "Y"
                from: -dialog.imgHeight
                to: dialog.imgHeight
                onMoved: dialog.requestPreview()
            }
            UiValueSlider {
                id: angle
                objectName: "maskAngle"
                Layout.fillWidth: true
                label: Tr.s("IDS_ANGLE", "Angle")
                from: -180
                to: 180
                onMoved: dialog.requestPreview()
            }
            UiValueSlider {
                id: feather
                objectName: "maskFeather"
                Layout.fillWidth: true
                label: Tr.s("IDS_FEATHER", "Feather")
                from: -50
                to: 50
                onMoved: dialog.requestPreview()
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapM
                UiCheckBox {
                    id: mirror
                    objectName: "maskMirror"
                    text: Tr.s("IDS_MIRROR", "Mirror")
                    onToggled: dialog.requestPreview()
                }
                UiCheckBox {
                    id: invert
                    objectName: "maskInvert"
                    text: Tr.s("IDS_INVERT", "Invert")
                    onToggled: dialog.requestPreview()
                }
            }
        }
    }
}
