import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The batch task that scales the picked pictures, to a size in pixels or by
// percentages. With the ratio kept, a pixel value entered fills the other
// from the pictures' common ratio ("Multiple values", sent as -1, when they
// differ); a percentage is copied into the other.
Item {
    id: page

    objectName: "batchZoom"
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property bool pixels: unit.currentIndex === 0
    readonly property string multiple: Tr.s("IDS_LABLE_MULTIPLE_VALUES", "Multiple values")
    property var sizes: []
    property bool filling: false

    // The pictures' common width / height, or 0 when they differ.
    function commonRatio() {
        if (sizes.length === 0)
            return 0
        var first = sizes[0]
        if (!first || first.width <= 0 || first.height <= 0)
            return 0
        for (var i = 1; i < sizes.length; ++i) {
            var s = sizes[i]
            if (!s || s.width <= 0 || s.height <= 0 || s.width * first.height !== s.height * first.width)
                return 0
        }
        return first.width / first.height
    }
    function follow(from, to, byWidth) {
        if (filling || !keepRatio.checked || from.text === "" || from.text === multiple)
            return
        filling = true
        if (!pixels) {
            to.text = from.text
        } else {
            var ratio = commonRatio()
            var value = Number(from.text)
            to.text = ratio > 0 ? String(Math.round(byWidth ? value / ratio : value * ratio)) : multiple
        }
        filling = false
    }
    function sideValue(field) { return field.text === multiple ? -1 : Number(field.text) }
    function start() {
        if (!mainWindow)
            return false
        if (widthField.text === "" || heightField.text === "") {
            mainWindow.showMessage(Tr.s("IDS_SETUP_MSG_TITLE", "Message"),
                                   Tr.s("IDS_BATCH_NOTSET_VALUE", "Width or height cannot be set to empty") + "!",
                                   "OK", "WARNING")
            return false
        }
        var map = output.fill({ "cmdType": pixels ? "BatchScale_1" : "BatchScale_0" })
        map.width = sideValue(widthField)
        map.height = sideValue(heightField)
        if (pixels) {
            map.keepRatio = keepRatio.checked
            map.forceAmplify = true
        }
        return mainWindow.batchProcess(map)
    }
    function askSizes() {
        if (mainWindow)
            mainWindow.batchProcess({ "cmdType": "getImagesSize" })
    }


    Component.onCompleted: askSizes()

    Connections {
        target: page.mainWindow
        ignoreUnknownSignals: true
        function onNotifySelectedImagesSize(list) { page.sizes = list }
        function onNotifySelectedImages(count) { page.askSizes() }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height + 2 * Theme.pad
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: Theme.pad
            y: Theme.pad
            width: scroller.width - 2 * Theme.pad
            spacing: Theme.gapM

            UiComboBox {
                id: unit
                objectName: "batchZoomUnit"
                Layout.fillWidth: true
                label: Tr.s("IDS_BATCH_ZOOM_UNIT", "Unit")
                Accessible.name: label
                model: [Tr.s("IDS_LABEL_PIXEL", "Pixel"), Tr.s("IDS_BATCH_PERCENTAGE", "Percent")]
                onActivated: { widthField.text = ""; heightField.text = "" }
            }
            UiTextField {
                id: widthField
                objectName: "batchZoomWidth"
                Layout.fillWidth: true
                label: Tr.s("IDS_LABEL_WIDTH", "Width")
                Accessible.name: label
                validator: IntValidator { bottom: 0; top: 8192 }
                onTextEdited: page.follow(widthField, heightField, true)
            }
            UiTextField {
                id: heightField
                objectName: "batchZoomHeight"
                Layout.fillWidth: true
                label: Tr.s("IDS_LABEL_HEIGHT", "Height")
                Accessible.name: label
                validator: IntValidator { bottom: 0; top: 8192 }
                onTextEdited: page.follow(heightField, widthField, false)
            }
            UiCheckBox {
                id: keepRatio
                objectName: "batchKeepRatio"
                Layout.fillWidth: true
                checked: true
                text: Tr.s("IDS_BATCH_KEEP_ASPECT", "Keep AspectRatio")
            }
            KvPageMoreBatchOutput {
                id: output
                Layout.fillWidth: true
                offersOverwrite: true
            }
            UiButton {
                objectName: "batchStart"
                Layout.alignment: Qt.AlignRight
                kind: "primary"
                text: Tr.s("IDS_BATCH_START", "Start")
                Accessible.name: text
                onClicked: page.start()
            }
        }
    }
}
