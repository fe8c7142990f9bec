import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The EPS options: picture size, resolution, colour model and smoothing. The
// size starts at the file's bounding box at 300 dpi. The colour model is
// chosen only when the caller enables it ("modeEnable=1").
UiDialog {
    id: dialog

    pageName: "KvOpenEPSOption.qml"
    title: Tr.s("IDS_EPS_OPEN_TITLE", "Open EPS")
    cardWidth: 480
    cardHeight: 380
    autoClose: false

    function positive(text) {
        var value = Number(text)
        return isFinite(value) && value > 0 && value <= 30000 ? Math.round(value) : 0
    }

    onPageDataArrived: {
        modelBox.enabled = param("modeEnable") === "1"
        var index = Number(param("modeIndex"))
        modelBox.currentIndex = isFinite(index) && index >= 0 && index <= 2 ? index : 1
        if (host) {
            widthField.text = host.getEpsSize(1)
            heightField.text = host.getEpsSize(2)
        }
    }

    onConfirmRequested: {
        var w = positive(widthField.text)
        var h = positive(heightField.text)
        var r = positive(resolutionField.text)
        if (!w || !h || !r) {
            if (host)
                host.showMessage(Tr.s("IDS_MSGBOX_INFO_TITLE", "info"), Tr.s("IDS_EPS_INPUT_INVALID", "input invalid"),
                                 "OK", "INFO")
            return
        }
        accept({ "width": String(w), "height": String(h), "resolution": String(r),
                 "model": modelBox.currentIndex, "antiAliasing": smooth.checked ? 1 : 0 })
    }
    onCancelRequested: reject()

    GridLayout {
        anchors.fill: parent
        columns: 2
        columnSpacing: Theme.gapM
        rowSpacing: Theme.gapS

        UiLabel { text: Tr.s("IDS_DOCMENT_WIDTH", "Width (px)") }
        QQC.TextField {
            id: widthField
            objectName: "widthField"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: Tr.s("IDS_DOCMENT_WIDTH", "Width (px)")
        }
        UiLabel { text: Tr.s("IDS_DOCMENT_HEIGHT", "Height (px)") }
        QQC.TextField {
            id: heightField
            objectName: "heightField"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: Tr.s("IDS_DOCMENT_HEIGHT", "Height (px)")
        }
        UiLabel { text: Tr.s("IDS_DOCMENT_RATIO", "Resolution (ppi)") }
        QQC.TextField {
            id: resolutionField
            objectName: "resolutionField"
            Layout.fillWidth: true
            text: "300"
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: Tr.s("IDS_DOCMENT_RATIO", "Resolution (ppi)")
        }
        UiLabel { text: Tr.s("IDS_EPS_COLOR_MODEL", "Colour model") }
        QQC.ComboBox {
            id: modelBox
            objectName: "model"
            Layout.fillWidth: true
            model: [Tr.s("IDS_EPS_GRAYSCALE", "Grayscale"), Tr.s("IDS_EPS_RGB", "RGB color"),
                    Tr.s("IDS_EPS_CMYK", "CMYK color")]
            currentIndex: 1
            Accessible.name: Tr.s("IDS_EPS_COLOR_MODEL", "Colour model")
        }
        QQC.CheckBox {
            id: smooth
            objectName: "antiAliasing"
            Layout.columnSpan: 2
            checked: true
            text: Tr.s("IDS_EPS_ANTIALIAS", "Smooth edges")
        }
    }
}
