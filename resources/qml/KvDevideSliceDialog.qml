import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Divides the selected slice (or the whole page) evenly into rows and
// columns, by count or by size in pixels, with a live preview on the page.
UiDialog {
    id: dialog

    pageName: "KvDevideSliceDialog.qml"
    title: Tr.s("IDS_LABEL_DIVIDE_SLICE_ARRANGE", " Divide slices evenly")
    cardWidth: 460
    cardHeight: 420
    confirmText: Tr.s("IDS_BTN_CONFIRM", "OK ")
    cancelText: Tr.s("IDS_BTN_CANCEL", "Cancel ")
    autoClose: false
    initialFocusItem: rowsOn

    readonly property var slicing: typeof SlicingController !== "undefined" ? SlicingController : null
    // The slice divided, or the page without a selection.
    readonly property size reference: {
        if (!slicing)
            return Qt.size(0, 0)
        var r = slicing.getCurSelectSliceRect()
        if (r.width > 0)
            return Qt.size(r.width, r.height)
        var s = slicing.getCurSliceObjSize()
        return Qt.size(Math.max(0, s.width), Math.max(0, s.height))
    }
    property bool loaded: false

    function params() {
        return {
            "preview": previewBox.checked,
            "vertical_enable": columnsOn.checked,
            "vertical_count_enable": columnsByCount.checked,
            "vertical_count": Number(columnsCount.text),
            "vertical_pixel": Number(columnsPixel.text),
            "horizontal_enable": rowsOn.checked,
            "horizontal_count_enable": rowsByCount.checked,
            "horizontal_count": Number(rowsCount.text),
            "horizontal_pixel": Number(rowsPixel.text)
        }
    }
    function send(map) { if (slicing) slicing.setSliceFuncion(map) }
    function sendPreview() {
        if (!loaded)
            return
        var map = params()
        map["type"] = "preview"
        send(map)
    }
    // A count gives the size of a part, a size the count of parts.
    function fromCount(countField, pixelField, length) {
        var n = Number(countField.text)
        if (countField.text !== "" && n > 0 && length > 0)
            pixelField.text = String(Math.max(1, Math.floor(length / n)))
        sendPreview()
    }
    function fromPixel(pixelField, countField, length) {
        var p = Number(pixelField.text)
        if (pixelField.text !== "" && p > 0 && length > 0)
            countField.text = String(Math.min(100, Math.ceil(length / p)))
        sendPreview()
    }
    function fieldsValid() {
        var fields = [rowsCount, rowsPixel, columnsCount, columnsPixel]
        var valid = true
        for (var i = 0; i < fields.length; ++i) {
            if (fields[i].text === "") {
                fields[i].text = fields[i].lastValid
                valid = false
            }
        }
        return valid
    }

    onConfirmRequested: {
        if (!fieldsValid()) {
            if (host)
                host.showSliceInputInvalidMsgBox()
            return
        }
        send({ "type": "divide", "bDivide": true })
        if (host)
            host.userOperRecord = { "divideCutSlice": params() }
        accept()
    }
    onCancelRequested: {
        send({ "type": "divide", "bDivide": false })
        reject()
    }

    Component.onCompleted: {
        rowsPixel.text = String(Math.max(1, reference.height))
        columnsPixel.text = String(Math.max(1, reference.width))
        var saved = host && host.userOperRecord ? host.userOperRecord.divideCutSlice : undefined
        if (saved) {
            rowsOn.checked = !!saved.horizontal_enable
            rowsByCount.checked = saved.horizontal_count_enable !== false
            rowsPixelChoice.checked = !rowsByCount.checked
            rowsCount.text = String(saved.horizontal_count || 1)
            columnsOn.checked = !!saved.vertical_enable
            columnsByCount.checked = saved.vertical_count_enable !== false
            columnsPixelChoice.checked = !columnsByCount.checked
            columnsCount.text = String(saved.vertical_count || 1)
            previewBox.checked = saved.preview !== false
        }
        loaded = true
        sendPreview()
    }

    component NumberField: UiTextField {
        property int most: 100
        property string lastValid: "1"
        Layout.preferredWidth: Theme.w(90)
        validator: IntValidator { bottom: 1; top: most }
        onTextChanged: if (text !== "") lastValid = text
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiCheckBox {
            id: rowsOn
            objectName: "rowsOn"
            text: Tr.s("IDS_LABEL_HORIZONTAL_DIVIDE", "Horizontal division")
            onToggled: dialog.sendPreview()
        }
        GridLayout {
            columns: 2
            enabled: rowsOn.checked
            Layout.leftMargin: Theme.gapL
            UiRadioButton {
                id: rowsByCount
                objectName: "rowsByCount"
                checked: true
                text: Tr.s("IDS_LABEL_VERTICAL_SLICE_NUMBER_DIVIDE", "Vertical slices number")
                onToggled: dialog.sendPreview()
            }
            NumberField {
                id: rowsCount
                objectName: "rowsCount"
                text: "1"
                enabled: rowsByCount.checked
                Accessible.name: rowsByCount.text
                onTextEdited: dialog.fromCount(rowsCount, rowsPixel, dialog.reference.height)
            }
            UiRadioButton {
                id: rowsPixelChoice
                objectName: "rowsPixelChoice"
                text: Tr.s("IDS_LABEL_PIXEL_OR_SLICE", "Pixel / Slice")
                onToggled: dialog.sendPreview()
            }
            NumberField {
                id: rowsPixel
                objectName: "rowsPixel"
                most: 4000
                enabled: rowsPixelChoice.checked
                Accessible.name: rowsPixelChoice.text
                onTextEdited: dialog.fromPixel(rowsPixel, rowsCount, dialog.reference.height)
            }
        }
        UiCheckBox {
            id: columnsOn
            objectName: "columnsOn"
            text: Tr.s("IDS_LABEL_VERTICAL_DIVIDE", "Vertical division")
            onToggled: dialog.sendPreview()
        }
        GridLayout {
            columns: 2
            enabled: columnsOn.checked
            Layout.leftMargin: Theme.gapL
            UiRadioButton {
                id: columnsByCount
                objectName: "columnsByCount"
                checked: true
                text: Tr.s("IDS_LABEL_HORIZONTAL_SLICE_NUMBER_DIVIDE", "Horizontal slices number")
                onToggled: dialog.sendPreview()
            }
            NumberField {
                id: columnsCount
                objectName: "columnsCount"
                text: "1"
                enabled: columnsByCount.checked
                Accessible.name: columnsByCount.text
                onTextEdited: dialog.fromCount(columnsCount, columnsPixel, dialog.reference.width)
            }
            UiRadioButton {
                id: columnsPixelChoice
                objectName: "columnsPixelChoice"
                text: Tr.s("IDS_LABEL_PIXEL_OR_SLICE", "Pixel / Slice")
                onToggled: dialog.sendPreview()
            }
            NumberField {
                id: columnsPixel
                objectName: "columnsPixel"
                most: 4000
                enabled: columnsPixelChoice.checked
                Accessible.name: columnsPixelChoice.text
                onTextEdited: dialog.fromPixel(columnsPixel, columnsCount, dialog.reference.width)
            }
        }
        UiCheckBox {
            id: previewBox
            objectName: "previewBox"
            checked: true
            text: Tr.s("IDS_HUE_SATURATION_PREVIEW", "Preview")
            onToggled: dialog.sendPreview()
        }
    }
}
