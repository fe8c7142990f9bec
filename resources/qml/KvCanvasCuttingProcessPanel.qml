import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The crop: the cutter's size, its locks and centring, the zoom under it,
// crop and cancel.
UiDialog {
    id: dialog

    pageName: "KvCanvasCuttingProcessPanel.qml"
    title: Tr.s("IDS_IMAGE_CUT_CANVAS", "Crop")
    cardWidth: 420
    cardHeight: 420
    autoClose: false

    function whole(text) {
        var value = Number(text)
        return isFinite(value) ? Math.round(value) : 0
    }

    function updateCutter() {
        var w = whole(widthField.text)
        var h = whole(heightField.text)
        if (host && w > 0 && h > 0)
            host.doUpdateCutterSize(false, centred.checked, w, h)
    }

    function zoomBack() {
        zoom.value = 100
    }

    Component.onCompleted: {
        if (!host)
            return
        var size = host.getCanvasSize()
        var side = Math.floor(Math.min(size.width, size.height))
        widthField.text = String(side)
        heightField.text = String(side)
        host.setTabAddObject(false)
        host.setCutCanvasOriginalSize()
        host.doSetCutterVisable(true)
    }

    onConfirmRequested: {
        var w = whole(widthField.text)
        var h = whole(heightField.text)
        if (w > 0 && h > 0)
            host.doCutCanvas(lockSize.checked, w, h)
        zoomBack()
        host.setTabAddObject(true)
        accept({})
    }
    onCancelRequested: {
        zoomBack()
        if (host) {
            host.doSetCutterVisable(false)
            host.canvasCropImageScaleCancel()
            host.setTabAddObject(true)
        }
        reject()
    }

    GridLayout {
        anchors.fill: parent
        columns: 2
        columnSpacing: Theme.gapM
        rowSpacing: Theme.gapS

        UiLabel { text: Tr.s("IDS_DOCMENT_WIDTH", "Width (px)") }
        QQC.TextField {
            id: widthField
            objectName: "cutWidth"
            Layout.fillWidth: true
            enabled: !lockSize.checked
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: Tr.s("IDS_DOCMENT_WIDTH", "Width (px)")
            onEditingFinished: dialog.updateCutter()
        }
        UiLabel { text: Tr.s("IDS_DOCMENT_HEIGHT", "Height (px)") }
        QQC.TextField {
            id: heightField
            objectName: "cutHeight"
            Layout.fillWidth: true
            enabled: !lockSize.checked
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: Tr.s("IDS_DOCMENT_HEIGHT", "Height (px)")
            onEditingFinished: dialog.updateCutter()
        }
        QQC.CheckBox {
            id: lockSize
            objectName: "lockSize"
            Layout.columnSpan: 2
            text: Tr.s("IDS_CHECK_LOCK_SIZE", "Lock size")
            onToggled: if (host) host.doLockCutterScale(checked, lockRatio.checked)
        }
        QQC.CheckBox {
            id: lockRatio
            objectName: "lockRatio"
            Layout.columnSpan: 2
            enabled: !lockSize.checked
            text: Tr.s("IDS_LABEL_KEEP_RATIO", "Keep ratio")
            onToggled: if (host) host.doLockCutterScale(lockSize.checked, checked)
        }
        QQC.CheckBox {
            id: centred
            objectName: "centred"
            Layout.columnSpan: 2
            checked: true
            text: Tr.s("IDS_LABEL_CLIPPED_AREA_CENTERED", "Centre the crop")
        }
        UiLabel { text: Tr.s("IDS_LABEL_IMAGE_SCALING", "Image zoom") }
        QQC.Slider {
            id: zoom
            objectName: "zoom"
            Layout.fillWidth: true
            from: 20
            to: 500
            value: 100
            stepSize: 1
            Accessible.name: Tr.s("IDS_LABEL_IMAGE_SCALING", "Image zoom")
            onMoved: if (host) host.canvasCropImageScale(value / 100, dialog.whole(widthField.text),
                                                         dialog.whole(heightField.text))
        }
    }
}
