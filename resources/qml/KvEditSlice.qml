import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The selected slice's position and size typed as numbers; OK replaces the
// slice (one undoable step). The lock keeps the width to height ratio.
UiDialog {
    id: dialog

    pageName: "KvEditSlice.qml"
    title: Tr.s("IDS_LABEL_EDIT_SLICE_OPTION", "Edit Slice Options")
    cardWidth: 420
    cardHeight: 300
    confirmText: Tr.s("IDS_BTN_CONFIRM", "OK")
    cancelText: Tr.s("IDS_BTN_CANCEL", "CANCEL")
    initialFocusItem: xField

    readonly property var slicing: typeof SlicingController !== "undefined" ? SlicingController : null
    property bool locked: true
    property real ratio: 1
    property bool syncing: false

    function rounded(r) { return Math.round(r * 100) / 100 }
    function value(field) { return Math.max(0, Math.min(30000, Number(field.text) || 0)) }
    function widthChanged() {
        if (syncing)
            return
        syncing = true
        if (locked && value(wField) > 0 && value(hField) > 0 && ratio > 0)
            hField.text = String(Math.ceil(value(wField) / ratio))
        else if (value(hField) > 0)
            ratio = rounded(value(wField) / value(hField))
        syncing = false
    }
    function heightChanged() {
        if (syncing)
            return
        syncing = true
        if (locked && value(wField) > 0 && value(hField) > 0)
            wField.text = String(Math.ceil(value(hField) * ratio))
        else if (value(hField) > 0)
            ratio = rounded(value(wField) / value(hField))
        syncing = false
    }

    onConfirmRequested: {
        if (slicing)
            slicing.setSliceFuncion({ "type": "adjust",
                                      "rect": Qt.rect(value(xField), value(yField), value(wField), value(hField)) })
    }

    Component.onCompleted: {
        var r = slicing ? slicing.getCurSelectSliceRect() : Qt.rect(0, 0, 0, 0)
        syncing = true
        xField.text = String(r.x)
        yField.text = String(r.y)
        wField.text = String(r.width)
        hField.text = String(r.height)
        ratio = r.height > 0 ? rounded(r.width / r.height) : 1
        syncing = false
    }

    component NumberField: UiTextField {
        Layout.preferredWidth: Theme.w(110)
        validator: IntValidator { bottom: 0; top: 30000 }
    }

    GridLayout {
        anchors.fill: parent
        columns: 3
        columnSpacing: Theme.gapM

        UiLabel {
            Layout.columnSpan: 3
            role: "caption"
            text: Tr.s("IDS_PHYSICSOBJ_POS", "Position")
        }
        NumberField { id: xField; objectName: "sliceX"; label: "X"; Accessible.name: "X" }
        NumberField { id: yField; objectName: "sliceY"; label: "Y"; Accessible.name: "Y" }
        Item { Layout.fillWidth: true }
        UiLabel {
            Layout.columnSpan: 3
            role: "caption"
            text: Tr.s("IDS_LABEL_CURRENT_SLICE_SIZE", "Size")
        }
        NumberField {
            id: wField
            objectName: "sliceW"
            label: "W"
            Accessible.name: "W"
            onTextEdited: dialog.widthChanged()
        }
        NumberField {
            id: hField
            objectName: "sliceH"
            label: "H"
            Accessible.name: "H"
            onTextEdited: dialog.heightChanged()
        }
        UiButton {
            objectName: "lockRatio"
            Layout.alignment: Qt.AlignBottom
            kind: "flat"
            text: dialog.locked ? Tr.s("IDS_BTN_LOCK_SCALE", "lock scale") : Tr.s("IDS_BTN_UNLOCK_SCALE", "unlock scale")
            onClicked: {
                dialog.locked = !dialog.locked
                if (dialog.value(hField) > 0)
                    dialog.ratio = dialog.rounded(dialog.value(wField) / dialog.value(hField))
            }
        }
    }
}
