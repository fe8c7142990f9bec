import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The batch watermark: a text or a picture stamped at one of nine places or
// as a grid, turned and see-through as chosen, shown live on the picked
// pictures (previous / next, and the large preview) before the job runs.
Rectangle {
    id: page

    objectName: "batchWatermarkPage"
    color: Theme.colors.mainBg

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property int refresh: 0
    // The shown picture, once the batch view told it (-1 before).
    property int index: -1
    property int count: 0
    property int sudokuIndex: 4
    // Set while a preset's values are copied in: one preview afterwards.
    property bool applying: false
    readonly property var fonts: Qt.fontFamilies()
    readonly property bool pictureMode: modeBox.currentIndex === 1

    function parameters() {
        var family = fontBox.currentIndex >= 0 ? page.fonts[fontBox.currentIndex] : ""
        return {
            watermarkText: pictureMode ? "" : textField.text.replace(/\\n/g, "\n"),
            watermarkPic: pictureMode ? pictureField.text : "",
            typeOption: pictureMode ? "picture" : "text",
            watermarkType: "explicit",
            watermarkPosType: positionBox.currentIndex === 0 ? "sudoku" : "tile",
            sudokuIndex: page.sudokuIndex,
            fontSize: Math.round(sizeBox.realValue),
            fontFamilyIndex: fontBox.currentIndex,
            fontFamily: family,
            bFontBold: bold.checked, bFontItalic: italic.checked, bFontUnderline: underline.checked,
            hexColor: colorField.text,
            textAngle: Math.round(angle.value),
            transparency: Math.round(transparency.value),
            density: Math.round(density.realValue),
            waterPicSize: pictureSize.currentIndex + 1
        }
    }
    function update() {
        if (!mainWindow || applying)
            return
        var map = parameters()
        map.cmdType = "UpdateImage"
        map.previewImageType = 0
        if (page.index >= 0)
            map.curSelectedImageIndex = page.index + 1
        mainWindow.batchProcess(map)
    }
    function apply(values) {
        applying = true
        textField.text = String(values.watermarkText || "").replace(/\n/g, "\\n")
        pictureField.text = values.watermarkPic || ""
        modeBox.currentIndex = values.typeOption === "picture" ? 1 : 0
        positionBox.currentIndex = values.watermarkPosType === "sudoku" ? 0 : 1
        if (values.sudokuIndex !== undefined)
            page.sudokuIndex = Number(values.sudokuIndex)
        sizeBox.realValue = Number(values.fontSize)
        var family = values.fontFamily !== undefined ? page.fonts.indexOf(values.fontFamily) : -1
        fontBox.currentIndex = family >= 0 ? family : Number(values.fontFamilyIndex)
        bold.checked = !!values.bFontBold
        italic.checked = !!values.bFontItalic
        underline.checked = !!values.bFontUnderline
        colorField.text = values.hexColor || "#9E9E9E"
        angle.value = Number(values.textAngle)
        transparency.value = Number(values.transparency)
        density.realValue = Number(values.density)
        pictureSize.currentIndex = Math.max(0, Math.min(2, Number(values.waterPicSize) - 1))
        applying = false
        update()
    }
    function start() {
        if (!mainWindow)
            return
        var map = output.fill(parameters())
        map.cmdType = "BatchWatermark"
        mainWindow.batchProcess(map)
    }

    Component.onCompleted: {
        var family = fonts.indexOf(Qt.application.font.family)
        if (family >= 0)
            fontBox.currentIndex = family
        update()
    }

    Connections {
        target: page.mainWindow
        ignoreUnknownSignals: true
        function onCallQmlRefeshImg() { page.refresh++ }
        function onNotifySelectedImageIndex(index, count) {
            page.index = Math.max(0, index)
            page.count = count
            page.update()
        }
        function onNotifyUpdatePreview() { page.update() }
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
                text: Tr.s("IDS_LABEL_WATERMARK", "Watermark")
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.h(240)
                color: Theme.colors.layermainBg
                clip: true
                Image {
                    objectName: "batchWatermarkPreview"
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectFit
                    cache: false
                    // Nothing to show without picked pictures.
                    source: page.refresh > 0 && page.mainWindow && !page.mainWindow.batchProcessImageListIsEmpty()
                            ? "image://WatermarkImage/wm" + page.refresh : ""
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapS
                UiButton {
                    objectName: "batchWatermarkPrev"
                    text: "\u2039"
                    toolTipText: Tr.s("IDS_PREVIOUS", "Previous")
                    Accessible.name: toolTipText
                    onClicked: if (page.mainWindow) page.mainWindow.batchProcessWatermarkPrevImage("")
                }
                UiLabel {
                    objectName: "batchWatermarkIndex"
                    text: page.count > 0 && page.index >= 0 ? (page.index + 1) + " / " + page.count : ""
                }
                UiButton {
                    objectName: "batchWatermarkNext"
                    text: "\u203a"
                    toolTipText: Tr.s("IDS_NEXT", "Next")
                    Accessible.name: toolTipText
                    onClicked: if (page.mainWindow) page.mainWindow.batchProcessWatermarkNextImage("")
                }
                Item { Layout.fillWidth: true }
                UiButton {
                    objectName: "batchWatermarkShowBig"
                    text: Tr.s("IDS_SHOW_BIG_SIZE", "Show big pic")
                    onClicked: {
                        if (!page.mainWindow)
                            return
                        page.mainWindow.showWaterMarkPreview()
                        page.update()
                    }
                }
            }

            KvPageMoreBatchPreset {
                objectName: "batchWatermarkPresets"
                Layout.fillWidth: true
                type: "watermark"
                cmdType: "BatchWatermark"
                parameters: page.parameters
                onApplied: page.apply(values)
            }

            UiComboBox {
                id: modeBox
                objectName: "batchWatermarkMode"
                Layout.fillWidth: true
                label: Tr.s("IDS_WATERMARK_TYPE", "Watermark")
                model: [Tr.s("IDS_WATERMARK_TEXT", "Text"), Tr.s("IDS_WATERMARK_PICTURE", "Picture")]
                onCurrentIndexChanged: page.update()
            }
            UiTextField {
                id: textField
                objectName: "batchWatermarkText"
                Layout.fillWidth: true
                visible: !page.pictureMode
                label: Tr.s("IDS_WATERMARK_TEXT_HINT", "Text (\\n starts a new line)")
                onTextChanged: page.update()
            }
            UiTextField {
                id: pictureField
                objectName: "batchWatermarkPicture"
                Layout.fillWidth: true
                visible: page.pictureMode
                label: Tr.s("IDS_WATERMARK_PICTURE_PATH", "Picture file")
                onTextChanged: page.update()
            }
            UiComboBox {
                id: positionBox
                objectName: "batchWatermarkPosition"
                Layout.fillWidth: true
                label: Tr.s("IDS_WATERMARK_POSITION", "Position")
                model: [Tr.s("IDS_WATERMARK_SUDOKU", "One place"), Tr.s("IDS_WATERMARK_TILE", "Tile")]
                onCurrentIndexChanged: page.update()
            }
            Grid {
                objectName: "batchWatermarkPlaces"
                visible: positionBox.currentIndex === 0
                enabled: !page.pictureMode || pictureSize.currentIndex < 2
                columns: 3
                spacing: Theme.gapS
                Repeater {
                    model: 9
                    UiRadioButton {
                        objectName: "batchWatermarkPlace" + index
                        Accessible.name: Tr.s("IDS_WATERMARK_PLACE", "Place %1").arg(index + 1)
                        checked: page.sudokuIndex === index
                        onClicked: { page.sudokuIndex = index; page.update() }
                    }
                }
            }
            UiSpinBox {
                id: density
                objectName: "batchWatermarkDensity"
                Layout.fillWidth: true
                visible: positionBox.currentIndex === 1 && !page.pictureMode
                label: Tr.s("IDS_WATERMARK_DENSITY", "Density")
                realFrom: 2
                realTo: 5
                realValue: 3
                onRealValueChanged: page.update()
            }
            UiComboBox {
                id: pictureSize
                objectName: "batchWatermarkPictureSize"
                Layout.fillWidth: true
                visible: page.pictureMode
                label: Tr.s("IDS_WATERMARK_PICTURE_SIZE", "Picture size")
                model: [Tr.s("IDS_SIZE_SMALL", "Small"), Tr.s("IDS_SIZE_MEDIUM", "Medium"), Tr.s("IDS_SIZE_LARGE", "Large")]
                currentIndex: 1
                onCurrentIndexChanged: page.update()
            }
            UiComboBox {
                id: fontBox
                objectName: "batchWatermarkFont"
                Layout.fillWidth: true
                visible: !page.pictureMode
                label: Tr.s("IDS_FONT", "Font")
                model: page.fonts
                onCurrentIndexChanged: page.update()
            }
            RowLayout {
                Layout.fillWidth: true
                visible: !page.pictureMode
                spacing: Theme.gapS
                UiSpinBox {
                    id: sizeBox
                    objectName: "batchWatermarkFontSize"
                    Layout.fillWidth: true
                    label: Tr.s("IDS_FONT_SIZE", "Size")
                    realFrom: 4
                    realTo: 72
                    realValue: 24
                    onRealValueChanged: page.update()
                }
                UiCheckBox { id: bold; objectName: "batchWatermarkBold"; text: Tr.s("IDS_BOLD", "Bold"); onToggled: page.update() }
                UiCheckBox { id: italic; objectName: "batchWatermarkItalic"; text: Tr.s("IDS_ITALIC", "Italic"); onToggled: page.update() }
                UiCheckBox { id: underline; objectName: "batchWatermarkUnderline"; text: Tr.s("IDS_UNDERLINE", "Underline"); onToggled: page.update() }
            }
            UiTextField {
                id: colorField
                objectName: "batchWatermarkColor"
                Layout.fillWidth: true
                visible: !page.pictureMode
                label: Tr.s("IDS_COLOR", "Colour")
                text: "#9E9E9E"
                validator: RegularExpressionValidator { regularExpression: /#[0-9A-Fa-f]{6}/ }
                onTextChanged: if (acceptableInput) page.update()
            }
            UiValueSlider {
                id: angle
                objectName: "batchWatermarkAngle"
                Layout.fillWidth: true
                label: Tr.s("IDS_ROTATE_ANGLE", "Angle")
                from: 0
                to: 360
                onValueChanged: page.update()
            }
            UiValueSlider {
                id: transparency
                objectName: "batchWatermarkTransparency"
                Layout.fillWidth: true
                label: Tr.s("IDS_TRANSPARENCY", "Transparency")
                from: 0
                to: 100
                suffix: "%"
                onValueChanged: page.update()
            }

            KvPageMoreBatchOutput {
                id: output
                Layout.fillWidth: true
                offersOverwrite: true
            }

            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                UiButton {
                    objectName: "batchWatermarkStart"
                    kind: "primary"
                    text: Tr.s("IDS_BATCH_START", "Start")
                    onClicked: page.start()
                }
            }
        }
    }
}
