import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The PDF dialog's side panel: the name, the box the pages are cut to and, for
// pages that open as documents, their pixel size (kept to the chosen pages'
// aspect ratio when locked), resolution, colour mode and bit depth.
Column {
    id: tool

    property bool singleMode: false
    // The chosen pages' largest box in pixels; the lock keeps its ratio.
    property size maxSize: Qt.size(0, 0)
    property alias name: nameField.text
    property alias boxIndex: boxList.currentIndex
    property alias locked: lock.checked
    property alias colourMode: colourList.currentIndex
    property alias bitIndex: bitList.currentIndex
    readonly property int pixelWidth: bounded(widthField.text, 32000)
    readonly property int pixelHeight: bounded(heightField.text, 32000)
    readonly property int dpi: bounded(dpiField.text, 3200)

    signal boxChosen(int index)
    signal dpiChosen(int dpi)

    spacing: Theme.gapS

    function bounded(text, limit) {
        var value = Math.round(Number(text))
        return isFinite(value) && value >= 1 && value <= limit ? value : 0
    }
    // The size the controller reports for the chosen pages.
    function setPixelSize(w, h) {
        maxSize = Qt.size(w, h)
        keeping = true
        widthField.text = w > 0 ? String(w) : ""
        heightField.text = h > 0 ? String(h) : ""
        keeping = false
    }
    property bool keeping: false
    function follow(changedWidth) {
        if (keeping || !lock.checked || maxSize.width <= 0 || maxSize.height <= 0)
            return
        keeping = true
        if (changedWidth && pixelWidth > 0)
            heightField.text = String(Math.max(1, Math.round(pixelWidth * maxSize.height / maxSize.width)))
        else if (!changedWidth && pixelHeight > 0)
            widthField.text = String(Math.max(1, Math.round(pixelHeight * maxSize.width / maxSize.height)))
        keeping = false
    }

    UiLabel { width: parent.width; wrapMode: Text.WordWrap; text: Tr.s("IDS_LABEL_NAME", "Name") }
    QQC.TextField {
        id: nameField
        objectName: "pdfName"
        width: parent.width
        readOnly: tool.singleMode
        Accessible.name: Tr.s("IDS_LABEL_NAME", "Name")
    }
    UiLabel { width: parent.width; wrapMode: Text.WordWrap; text: Tr.s("IDS_LABEL_CUT_TO", "Cut to") }
    QQC.ComboBox {
        id: boxList
        objectName: "pdfBox"
        width: parent.width
        model: [Tr.s("IDS_FRAME_ADD", "Bounding box"), Tr.s("IDS_LABEL_MEDIA_BOX", "Media box"),
                Tr.s("IDS_LABEL_CUT_OUT_BOX", "Clipping box"), Tr.s("IDS_LABEL_FRAME_BLEEDING", "Frame of bleeding"),
                Tr.s("IDS_LABEL_CLIPPING_BOX", "Clipping box"), Tr.s("IDS_LABEL_FRAME_WORK", "Frame of work")]
        onActivated: tool.boxChosen(index)
        Accessible.name: Tr.s("IDS_LABEL_CUT_TO", "Cut to")
    }
    Column {
        visible: !tool.singleMode
        width: parent.width
        spacing: Theme.gapS

        UiLabel { width: parent.width; wrapMode: Text.WordWrap; text: Tr.s("IDS_DOCMENT_WIDTH", "Width (px)") }
        QQC.TextField {
            id: widthField
            objectName: "pdfWidth"
            width: parent.width
            validator: IntValidator { bottom: 1; top: 32000 }
            onTextEdited: tool.follow(true)
            Accessible.name: Tr.s("IDS_DOCMENT_WIDTH", "Width (px)")
        }
        UiLabel { width: parent.width; wrapMode: Text.WordWrap; text: Tr.s("IDS_DOCMENT_HEIGHT", "Height (px)") }
        QQC.TextField {
            id: heightField
            objectName: "pdfHeight"
            width: parent.width
            validator: IntValidator { bottom: 1; top: 32000 }
            onTextEdited: tool.follow(false)
            Accessible.name: Tr.s("IDS_DOCMENT_HEIGHT", "Height (px)")
        }
        Row {
            width: parent.width
            spacing: Theme.gapS
            QQC.CheckBox {
                id: lock
                objectName: "pdfLocked"
                checked: true
                Accessible.name: Tr.s("IDS_LOCK_RATIO", "Keep the aspect ratio")
            }
            UiLabel {
                width: parent.width - lock.width - parent.spacing
                wrapMode: Text.WordWrap
                text: Tr.s("IDS_LOCK_RATIO", "Keep the aspect ratio")
            }
        }
        UiLabel { width: parent.width; wrapMode: Text.WordWrap; text: Tr.s("IDS_DOCMENT_RATIO", "Resolution (ppi)") }
        QQC.TextField {
            id: dpiField
            objectName: "pdfDpi"
            width: parent.width
            text: "300"
            validator: IntValidator { bottom: 1; top: 3200 }
            onEditingFinished: if (tool.dpi > 0) tool.dpiChosen(tool.dpi)
            Accessible.name: Tr.s("IDS_DOCMENT_RATIO", "Resolution (ppi)")
        }
        UiLabel { width: parent.width; wrapMode: Text.WordWrap; text: Tr.s("IDS_EPS_COLOR_MODEL", "Colour model") }
        QQC.ComboBox {
            id: colourList
            objectName: "pdfColourMode"
            width: parent.width
            model: [Tr.s("IDS_EPS_MODEL_RGB", "RGB"), Tr.s("IDS_EPS_MODEL_CMYK", "CMYK")]
            Accessible.name: Tr.s("IDS_EPS_COLOR_MODEL", "Colour model")
        }
        UiLabel { width: parent.width; wrapMode: Text.WordWrap; text: Tr.s("IDS_BIT_DEPTH", "Bit depth") }
        QQC.ComboBox {
            id: bitList
            objectName: "pdfBit"
            width: parent.width
            model: ["8", "16"]
            Accessible.name: Tr.s("IDS_BIT_DEPTH", "Bit depth")
        }
    }
}
