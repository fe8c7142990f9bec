import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// Canvas size with its anchor, image size with resolution and colour space,
// and the quarter turns of the page. Each apply is one undo step.
UiDialog {
    id: dialog

    pageName: "KvCanvasAdjustProcessPanel.qml"
    title: Tr.s("IDS_IMAGE_ADJUST_CANVAS_SIZE", "Canvas size")
    cardWidth: 520
    cardHeight: 560
    autoClose: false

    property int anchorIndex: 4
    property int currentWidth: 0
    property int currentHeight: 0

    function whole(text) {
        var value = Number(text)
        return isFinite(value) ? Math.round(value) : 0
    }

    function info(key, text) {
        if (host)
            host.showMessage(Tr.s("IDS_MSGBOX_INFO_TITLE", "info"), Tr.s(key, text), "OK", "INFO")
    }

    function refresh() {
        if (!host)
            return
        var size = host.getCanvasSize()
        currentWidth = Math.floor(size.width)
        currentHeight = Math.floor(size.height)
        widthField.text = String(currentWidth)
        heightField.text = String(currentHeight)
        imageWidthField.text = String(currentWidth)
        imageHeightField.text = String(currentHeight)
        spaceBox.currentIndex = host.getDocColorSpace()
    }

    function applyCanvas() {
        var w = whole(widthField.text)
        var h = whole(heightField.text)
        if (w < 350 || h < 350 || w > 2048 || h > 2048) {
            info("IDS_BTN_CANVAS_ADJUST_INPUT_INVALID", "input invalid")
            return
        }
        if (Math.abs(w - currentWidth) < 2 && Math.abs(h - currentHeight) < 2)
            return
        var dx = w - currentWidth
        var dy = h - currentHeight
        var col = anchorIndex % 3
        var row = Math.floor(anchorIndex / 3)
        var xOffset = col === 0 ? 0 : col === 1 ? Math.trunc(dx / 2) : dx
        var yOffset = row === 0 ? 0 : row === 1 ? Math.trunc(dy / 2) : dy
        host.adjustCanvasPosAndSize(xOffset, yOffset, Math.round(w / currentWidth * 1000) / 1000,
                                    Math.round(h / currentHeight * 1000) / 1000, w, h)
        refresh()
    }

    function applyImage() {
        var w = whole(imageWidthField.text)
        var h = whole(imageHeightField.text)
        var r = whole(resolutionField.text)
        host.adjustDocColorSpace(spaceBox.currentIndex)
        if (w < 350 || h < 350 || w > 2048 || h > 2048 || r <= 0 || r > 3200) {
            info("IDS_LABEL_WIDTH_HEIGHT_ERROR", "Input error.")
            return
        }
        var oldRatio = host.docInfo["docRatio"] || 72
        if (Math.abs(w - currentWidth) <= 1 && Math.abs(h - currentHeight) <= 1 && Math.abs(r - oldRatio) <= 1)
            return
        host.adjustImageSize(currentWidth, currentHeight, w, h, oldRatio, r)
        refresh()
    }

    Component.onCompleted: refresh()
    onConfirmRequested: applyCanvas()
    onCancelRequested: reject()

    // The fields scroll where the window leaves the card less than their
    // height: Cancel and Confirm stay in sight below them.
    Flickable {
        id: scroller
        objectName: "canvasPanelScroller"
        anchors.fill: parent
        implicitWidth: form.implicitWidth
        implicitHeight: Math.min(form.implicitHeight, Math.max(Theme.target, dialog.bodyRoom))
        contentWidth: width
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        QQC.ScrollBar.vertical: QQC.ScrollBar {
            policy: scroller.contentHeight > scroller.height ? QQC.ScrollBar.AlwaysOn : QQC.ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: form
            // The scroll bar's room kept free whether it shows or not.
            width: scroller.width - Theme.gapM
            spacing: Theme.gapS

            UiLabel { text: Tr.s("IDS_LABEL_ORIGINAL_CANVAS_SIZE", "Current size") + ": " + currentWidth + " x " + currentHeight }
            GridLayout {
                columns: 2
                Layout.fillWidth: true
                UiLabel { text: Tr.s("IDS_DOCMENT_WIDTH", "Width (px)") }
                QQC.TextField {
                    id: widthField
                    objectName: "canvasWidth"
                    Layout.fillWidth: true
                    inputMethodHints: Qt.ImhDigitsOnly
                    Accessible.name: Tr.s("IDS_DOCMENT_WIDTH", "Width (px)")
                }
                UiLabel { text: Tr.s("IDS_DOCMENT_HEIGHT", "Height (px)") }
                QQC.TextField {
                    id: heightField
                    objectName: "canvasHeight"
                    Layout.fillWidth: true
                    inputMethodHints: Qt.ImhDigitsOnly
                    Accessible.name: Tr.s("IDS_DOCMENT_HEIGHT", "Height (px)")
                }
            }
            // The anchor beside the canvas size's apply button and the quarter turns.
            RowLayout {
                spacing: Theme.gapM
                Grid {
                    columns: 3
                    spacing: 2
                    Repeater {
                        model: 9
                        QQC.Button {
                            objectName: "anchor" + index
                            width: 28
                            height: 28
                            padding: 0
                            checkable: true
                            checked: dialog.anchorIndex === index
                            text: dialog.anchorIndex === index ? "\u25CF" : ""
                            Accessible.name: Tr.s("IDS_LABEL_ANCHOR", "Anchor") + " " + (index + 1)
                            onClicked: dialog.anchorIndex = index
                        }
                    }
                }
                ColumnLayout {
                    QQC.Button {
                        objectName: "applyCanvas"
                        text: Tr.s("IDS_MSGBOX_APPLY", "Apply")
                        onClicked: dialog.applyCanvas()
                    }
                    QQC.Button {
                        objectName: "turnLeft"
                        text: Tr.s("IDS_LABEL_FLIP_90_ANTI_CLOCKWISE", "90 anti-clockwise")
                        onClicked: { host.rotateCanvas(false, false, 270); dialog.refresh() }
                    }
                    QQC.Button {
                        objectName: "turnRight"
                        text: Tr.s("IDS_LABEL_FLIP_90_CLOCKWISE", "90 clockwise")
                        onClicked: { host.rotateCanvas(false, false, 90); dialog.refresh() }
                    }
                }
            }
            UiLabel { text: Tr.s("IDS_IMAGE_ADJUST_IMAGE_SIZE", "Image size") }
            GridLayout {
                columns: 2
                Layout.fillWidth: true
                UiLabel { text: Tr.s("IDS_DOCMENT_WIDTH", "Width (px)") }
                QQC.TextField {
                    id: imageWidthField
                    objectName: "imageWidth"
                    Layout.fillWidth: true
                    inputMethodHints: Qt.ImhDigitsOnly
                    Accessible.name: Tr.s("IDS_IMAGE_WIDTH", "Image width (px)")
                }
                UiLabel { text: Tr.s("IDS_DOCMENT_HEIGHT", "Height (px)") }
                QQC.TextField {
                    id: imageHeightField
                    objectName: "imageHeight"
                    Layout.fillWidth: true
                    inputMethodHints: Qt.ImhDigitsOnly
                    Accessible.name: Tr.s("IDS_IMAGE_HEIGHT", "Image height (px)")
                }
                UiLabel { text: Tr.s("IDS_MODEL_PIXEL_INCH", "Pixels/inch") }
                QQC.TextField {
                    id: resolutionField
                    objectName: "resolution"
                    Layout.fillWidth: true
                    text: host && host.docInfo["docRatio"] ? String(host.docInfo["docRatio"]) : "72"
                    inputMethodHints: Qt.ImhDigitsOnly
                    Accessible.name: Tr.s("IDS_MODEL_PIXEL_INCH", "Pixels/inch")
                }
                UiLabel { text: Tr.s("IDS_EPS_COLOR_MODEL", "Colour model") }
                QQC.ComboBox {
                    id: spaceBox
                    objectName: "colourSpace"
                    Layout.fillWidth: true
                    model: [Tr.s("IDS_EPS_MODEL_RGB", "RGB"), Tr.s("IDS_EPS_MODEL_CMYK", "CMYK")]
                    Accessible.name: Tr.s("IDS_EPS_COLOR_MODEL", "Colour model")
                }
            }
            QQC.Button {
                objectName: "applyImage"
                text: Tr.s("IDS_IMAGE_ADJUST_IMAGE_SIZE", "Image size") + " " + Tr.s("IDS_MSGBOX_APPLY", "Apply")
                onClicked: dialog.applyImage()
            }
        }
    }
}
