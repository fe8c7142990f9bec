import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The fill of the page ("target=page") or of the selected objects: none, a
// colour with its opacity, a gradient or a picture file. A colour previews as
// it is picked; confirm keeps it, cancel puts back what was there.
UiDialog {
    id: dialog

    pageName: "areas/objects/KvFillPanel.qml"
    title: Tr.s("IDS_FILL_PANEL", "Fill")
    cardWidth: 560
    cardHeight: 440
    autoClose: false

    readonly property bool forPage: param("target") === "page"
    readonly property var colours: ["#FF000000", "#FFFFFFFF", "#FFE53935", "#FFFB8C00", "#FFFDD835", "#FF43A047",
                                     "#FF1E88E5", "#FF8E24AA", "#FF6D4C41", "#FF9E9E9E"]
    // 0 none, 1 colour.
    property int fillType: 1
    property string colour: "#FF1E88E5"
    property int alpha: 255

    function values(action) {
        return fillType === 0 ? { "color": "transparent", "alpha": 0, "action": action }
                              : { "color": colour, "alpha": alpha, "action": action }
    }
    function send(action) {
        if (host)
            host.setFillProperty(forPage, fillType, values(action))
    }
    // Leaves through one of the other fill pages or the file chooser.
    function handOver(name, data) {
        var owner = host
        var page = forPage
        var kind = fillType
        var restore = values("cancel")
        reject()
        if (!owner)
            return
        owner.setFillProperty(page, kind, restore)
        if (name.length > 0)
            owner.showDialog(name, data, false, Theme.w(240), Theme.h(140), Theme.w(560), Theme.h(480), true)
        else
            owner.openFileForAddPic(page ? "canvasfill" : "selectionfill", "local_picture")
    }

    onPreview: send("preview")
    onConfirmRequested: {
        var owner = host
        var page = forPage
        var kind = fillType
        var given = values("confirm")
        accept()
        if (owner)
            owner.setFillProperty(page, kind, given)
    }
    onCancelRequested: {
        var owner = host
        var page = forPage
        var kind = fillType
        var given = values("cancel")
        reject()
        if (owner)
            owner.setFillProperty(page, kind, given)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiCheckBox {
            objectName: "noFill"
            text: Tr.s("IDS_FILL_NONE", "No fill")
            checked: dialog.fillType === 0
            onToggled: { dialog.fillType = checked ? 0 : 1; dialog.requestPreview() }
        }
        UiSwatchGrid {
            objectName: "fillColour"
            Layout.fillWidth: true
            enabled: dialog.fillType === 1
            label: Tr.s("IDS_FILL_COLOR", "Colour")
            columns: 6
            model: dialog.colours
            onPicked: { dialog.colour = String(color); dialog.requestPreview() }
        }
        UiValueSlider {
            objectName: "fillAlpha"
            Layout.fillWidth: true
            enabled: dialog.fillType === 1
            label: Tr.s("IDS_FILL_OPACITY", "Opacity")
            from: 0
            to: 255
            value: dialog.alpha
            resetValue: 255
            onMoved: { dialog.alpha = Math.round(value); dialog.requestPreview() }
            onCommitted: { dialog.alpha = Math.round(value); dialog.requestPreview() }
        }
        RowLayout {
            spacing: Theme.gapM
            UiButton {
                objectName: "gradientFill"
                text: Tr.s("IDS_SHAPE_GRADIENT_FILL", "Gradient fill…")
                onClicked: dialog.handOver("areas/objects/KvGradientPanel.qml",
                                           "target=" + (dialog.forPage ? "page" : "selection"))
            }
            UiButton {
                objectName: "pictureFill"
                text: Tr.s("IDS_FILL_PICTURE", "Picture…")
                onClicked: dialog.handOver("", "")
            }
        }
        Item { Layout.fillHeight: true }
    }
}
