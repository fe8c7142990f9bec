import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "KvCropFrame.js" as CropFrame

// The batch crop: a rectangle of a fixed size, centred or placed, or what
// four margins leave, drawn over the current picture; "Show big pic" opens
// the large preview with the same frame.
Rectangle {
    id: page

    objectName: "batchCropPage"
    color: Theme.colors.mainBg

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property int refresh: 0
    // Pixels per inch of the current document, for sizes in inches or millimetres.
    readonly property real dpi: mainWindow && mainWindow.docInfo && mainWindow.docInfo["docRatio"]
                                ? Number(mainWindow.docInfo["docRatio"]) : 72

    function number(field) {
        var v = Number(field.text)
        return isFinite(v) ? v : 0
    }
    function toPixels(v) {
        if (unitBox.currentIndex === 1)
            return v * dpi
        if (unitBox.currentIndex === 2)
            return v * dpi / 25.4
        return v
    }
    function settings() {
        return {
            fixMode: fixSize.checked,
            customize: alignBox.currentIndex === 1,
            x: Math.round(number(xField)), y: Math.round(number(yField)),
            width: Math.round(toPixels(number(widthField))), height: Math.round(toPixels(number(heightField))),
            left: Math.round(number(leftField)), right: Math.round(number(rightField)),
            top: Math.round(number(topField)), bottom: Math.round(number(bottomField))
        }
    }
    function command() {
        var s = settings()
        return output.fill({
            cmdType: "BatchCrop",
            fixMode: s.fixMode,
            alignType: s.customize ? "customize" : "center",
            xpos: s.x, ypos: s.y,
            width: toPixels(number(widthField)), height: toPixels(number(heightField)),
            leftMagin: s.left, rightMagin: s.right, topMagin: s.top, bottomMagin: s.bottom
        })
    }

    // What a crop preset holds.
    function presetParameters() {
        return {
            xpos: Math.round(number(xField)), ypos: Math.round(number(yField)),
            width: number(widthField), height: number(heightField),
            preUnitType: unitBox.currentIndex, bLockScale: false,
            alignType: alignBox.currentIndex === 1 ? "customize" : "center",
            fixMode: fixSize.checked,
            leftMagin: Math.round(number(leftField)), rightMagin: Math.round(number(rightField)),
            topMagin: Math.round(number(topField)), bottomMagin: Math.round(number(bottomField))
        }
    }
    function applyPreset(values) {
        xField.text = String(values.xpos)
        yField.text = String(values.ypos)
        widthField.text = String(values.width)
        heightField.text = String(values.height)
        unitBox.currentIndex = Math.max(0, Math.min(2, Number(values.preUnitType)))
        alignBox.currentIndex = values.alignType === "customize" ? 1 : 0
        if (values.fixMode !== undefined) {
            fixSize.checked = !!values.fixMode
            margins.checked = !values.fixMode
        }
        leftField.text = String(values.leftMagin !== undefined ? values.leftMagin : 0)
        rightField.text = String(values.rightMagin !== undefined ? values.rightMagin : 0)
        topField.text = String(values.topMagin !== undefined ? values.topMagin : 0)
        bottomField.text = String(values.bottomMagin !== undefined ? values.bottomMagin : 0)
        refresh++
    }

    Component.onCompleted: if (mainWindow) mainWindow.batchProcess({cmdType: "UpdateImage", previewImageType: 2})

    Connections {
        target: page.mainWindow
        ignoreUnknownSignals: true
        function onCallQmlRefeshImg() { page.refresh++ }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.margins: Theme.pad
        contentWidth: width
        contentHeight: form.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        QQC.ScrollBar.vertical: QQC.ScrollBar {}

        ColumnLayout {
            id: form
            width: scroller.width - Theme.gapM
            spacing: Theme.gapS

            UiLabel {
                role: "heading"
                text: Tr.s("IDS_CROPPING", "Crop")
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.h(240)
                color: Theme.colors.layermainBg
                clip: true
                Image {
                    id: preview
                    objectName: "batchCropPreview"
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectFit
                    cache: false
                    asynchronous: false
                    // Asked for once the batch page has put a picture there.
                    source: page.refresh > 0 ? "image://WatermarkImage/crop" + page.refresh : ""
                }
                Rectangle {
                    objectName: "batchCropFrame"
                    readonly property var place: {
                        page.refresh
                        return CropFrame.onImage(page.settings(), preview)
                    }
                    x: place.x
                    y: place.y
                    width: place.width
                    height: place.height
                    visible: width > 0 && height > 0
                    color: "transparent"
                    border.width: Theme.focusWidth
                    border.color: Theme.colors.btnWarningNormal
                }
            }

            KvPageMoreBatchPreset {
                objectName: "batchCropPresets"
                Layout.fillWidth: true
                type: "crop"
                cmdType: "BatchCrop"
                parameters: page.presetParameters
                onApplied: page.applyPreset(values)
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapM
                UiRadioButton {
                    id: fixSize
                    objectName: "batchCropFixSize"
                    checked: true
                    text: Tr.s("IDS_BATCH_FIX_SIZE", "Fix seiz")
                }
                UiRadioButton {
                    id: margins
                    objectName: "batchCropMargins"
                    text: Tr.s("IDS_BATCH_INDENT_CUTTING", "Indent cutting")
                }
            }

            GridLayout {
                Layout.fillWidth: true
                enabled: fixSize.checked
                columns: 2
                columnSpacing: Theme.gapM
                rowSpacing: Theme.gapS
                UiComboBox {
                    id: alignBox
                    objectName: "batchCropAlign"
                    Layout.fillWidth: true
                    Layout.columnSpan: 2
                    label: Tr.s("IDS_CROP_ALIGN", "Place")
                    model: [Tr.s("IDS_CROP_CENTER", "Center"), Tr.s("IDS_CROP_CUSTOMIZE", "Customize")]
                }
                UiTextField {
                    id: xField
                    objectName: "batchCropX"
                    Layout.fillWidth: true
                    enabled: alignBox.currentIndex === 1
                    label: Tr.s("IDS_CROP_X", "X (px)")
                    text: "0"
                    validator: IntValidator {}
                }
                UiTextField {
                    id: yField
                    objectName: "batchCropY"
                    Layout.fillWidth: true
                    enabled: alignBox.currentIndex === 1
                    label: Tr.s("IDS_CROP_Y", "Y (px)")
                    text: "0"
                    validator: IntValidator {}
                }
                UiTextField {
                    id: widthField
                    objectName: "batchCropWidth"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_WIDTH", "Width")
                    text: "800"
                    validator: DoubleValidator { bottom: 0 }
                }
                UiTextField {
                    id: heightField
                    objectName: "batchCropHeight"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_HEIGHT", "Height")
                    text: "600"
                    validator: DoubleValidator { bottom: 0 }
                }
                UiComboBox {
                    id: unitBox
                    objectName: "batchCropUnit"
                    Layout.fillWidth: true
                    Layout.columnSpan: 2
                    label: Tr.s("IDS_UNIT", "Unit")
                    model: [Tr.s("IDS_UNIT_PIXEL", "pixel"), Tr.s("IDS_UNIT_INCH", "inch"),
                            Tr.s("IDS_UNIT_MILLIMETER", "millimeter")]
                }
            }

            GridLayout {
                Layout.fillWidth: true
                enabled: margins.checked
                columns: 2
                columnSpacing: Theme.gapM
                rowSpacing: Theme.gapS
                UiTextField {
                    id: leftField
                    objectName: "batchCropLeft"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_CROP_LEFT", "Left (px)")
                    text: "0"
                    validator: IntValidator { bottom: 0 }
                }
                UiTextField {
                    id: rightField
                    objectName: "batchCropRight"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_CROP_RIGHT", "Right (px)")
                    text: "0"
                    validator: IntValidator { bottom: 0 }
                }
                UiTextField {
                    id: topField
                    objectName: "batchCropTop"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_CROP_TOP", "Top (px)")
                    text: "0"
                    validator: IntValidator { bottom: 0 }
                }
                UiTextField {
                    id: bottomField
                    objectName: "batchCropBottom"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_CROP_BOTTOM", "Bottom (px)")
                    text: "0"
                    validator: IntValidator { bottom: 0 }
                }
            }

            KvPageMoreBatchOutput {
                id: output
                Layout.fillWidth: true
                offersOverwrite: true
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapS
                Item { Layout.fillWidth: true }
                UiButton {
                    objectName: "batchCropShowBig"
                    text: Tr.s("IDS_SHOW_BIG_SIZE", "Show big pic")
                    onClicked: {
                        if (!page.mainWindow)
                            return
                        var s = page.settings()
                        page.mainWindow.showCropPreview(s.x, s.y, s.width, s.height,
                                                        s.customize ? "customize" : "center")
                    }
                }
                UiButton {
                    objectName: "batchCropStart"
                    kind: "primary"
                    text: Tr.s("IDS_BATCH_START", "Start")
                    onClicked: if (page.mainWindow) page.mainWindow.batchProcess(page.command())
                }
            }
        }
    }
}
