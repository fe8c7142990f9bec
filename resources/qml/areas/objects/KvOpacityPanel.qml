import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The selected object's opacity (0-100, page data "value" to start from): the
// slider previews, its release and confirm keep the value.
UiDialog {
    id: dialog

    pageName: "areas/objects/KvOpacityPanel.qml"
    title: Tr.s("IDS_OPACITY_PANEL", "Opacity")
    cardWidth: 560
    cardHeight: 200
    autoClose: false
    initialFocusItem: opacity_.slider

    property int startValue: 100

    onPageDataArrived: {
        var given = Number(param("value"))
        startValue = isFinite(given) && param("value") !== null ? Math.max(0, Math.min(100, Math.round(given))) : 100
        opacity_.value = startValue
    }
    onConfirmRequested: {
        var owner = host
        var value = Math.round(opacity_.value)
        accept()
        if (owner)
            owner.setOpacity(value, "confirm")
    }
    onCancelRequested: {
        var owner = host
        var value = startValue
        reject()
        if (owner)
            owner.setOpacity(value, "cancel")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM
        UiValueSlider {
            id: opacity_
            objectName: "opacity"
            Layout.fillWidth: true
            label: Tr.s("IDS_OPACITY_PANEL", "Opacity")
            from: 0
            to: 100
            value: 100
            resetValue: 100
            suffix: "%"
            onMoved: if (dialog.host) dialog.host.setOpacity(Math.round(value), "preview")
            onCommitted: if (dialog.host) dialog.host.setOpacity(Math.round(value), "confirm")
        }
        Item { Layout.fillHeight: true }
    }
}
