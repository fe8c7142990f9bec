import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The selected object's drop shadow: on or off, colour and offsets. Changes
// preview on the object; confirm keeps them as one undo step, cancel puts back
// the shadow the object had when the page opened.
UiDialog {
    id: dialog

    pageName: "areas/objects/KvShadowPanel.qml"
    title: Tr.s("IDS_SHADOW_PANEL", "Shadow")
    cardWidth: 560
    cardHeight: 380
    autoClose: false
    initialFocusItem: enable

    readonly property var colours: ["#80000000", "#FF000000", "#FF9E9E9E", "#FFE53935", "#FF1E88E5", "#FF43A047",
                                     "#FFFDD835", "#FFFFFFFF"]
    property var before: ({})
    property string colour: "#80000000"

    function current(action) {
        return { "shadow_enable": enable.checked, "shadow_color": colour,
                 "shadow_offsetX": Math.round(offsetX.value), "shadow_offsetY": Math.round(offsetY.value),
                 "action": action }
    }
    function start() {
        var shadow = host ? host.shadowAttribute : ({})
        before = { "shadow_enable": !!shadow.shadow_enable,
                   "shadow_color": shadow.shadow_color !== undefined ? String(shadow.shadow_color) : "#80000000",
                   "shadow_offsetX": Number(shadow.shadow_offsetX || 0),
                   "shadow_offsetY": Number(shadow.shadow_offsetY || 0) }
        enable.checked = before.shadow_enable
        colour = before.shadow_color
        offsetX.value = before.shadow_offsetX
        offsetY.value = before.shadow_offsetY
        if (host)
            host.setOtherParam({ "action": "startview" })
    }

    onPageDataArrived: start()
    onPreview: if (host) host.setOtherParam(current("preview"))
    onConfirmRequested: {
        var owner = host
        var given = current("confirm")
        accept()
        if (owner)
            owner.setOtherParam(given)
    }
    onCancelRequested: {
        var owner = host
        var restore = before
        restore.action = "preview"
        reject()
        if (owner)
            owner.setOtherParam(restore)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiSwitch {
            id: enable
            objectName: "shadowEnable"
            text: Tr.s("IDS_SHADOW_ENABLE", "Shadow")
            onToggled: dialog.requestPreview()
        }
        UiSwatchGrid {
            objectName: "shadowColour"
            Layout.fillWidth: true
            label: Tr.s("IDS_SHADOW_COLOR", "Shadow colour")
            columns: 8
            model: dialog.colours
            onPicked: { dialog.colour = String(color); dialog.requestPreview() }
        }
        UiValueSlider {
            id: offsetX
            objectName: "shadowOffsetX"
            Layout.fillWidth: true
            label: Tr.s("IDS_SHADOW_OFFSET_X", "Across")
            from: -50
            to: 50
            resetValue: 0
            onMoved: dialog.requestPreview()
            onCommitted: dialog.requestPreview()
        }
        UiValueSlider {
            id: offsetY
            objectName: "shadowOffsetY"
            Layout.fillWidth: true
            label: Tr.s("IDS_SHADOW_OFFSET_Y", "Down")
            from: -50
            to: 50
            resetValue: 0
            onMoved: dialog.requestPreview()
            onCommitted: dialog.requestPreview()
        }
        Item { Layout.fillHeight: true }
    }
}
