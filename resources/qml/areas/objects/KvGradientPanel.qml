import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A two-stop gradient for the page ("target=page") or the selected objects:
// start and end colour, kind and direction. Each change previews; confirm keeps
// it as one step, cancel puts back what was there.
UiDialog {
    id: dialog

    pageName: "areas/objects/KvGradientPanel.qml"
    title: Tr.s("IDS_GRADIENT_FILL", "Gradient fill")
    cardWidth: 560
    cardHeight: 480
    autoClose: false

    readonly property bool forPage: param("target") === "page"
    readonly property var colours: ["#FF000000", "#FFFFFFFF", "#FFE53935", "#FFFB8C00", "#FFFDD835", "#FF43A047",
                                     "#FF1E88E5", "#FF8E24AA", "#FF6D4C41", "#FF9E9E9E"]
    property string startColour: "#FFFDD835"
    property string endColour: "#FFE53935"
    property int kind: 0
    property real angle: 90

    // The gradient runs across the object's box along `angle` (degrees, 0 = right).
    function fill(action) {
        var radians = angle * Math.PI / 180
        var dx = Math.cos(radians) / 2, dy = Math.sin(radians) / 2
        var begin = kind === 0 ? (0.5 - dx) + "," + (0.5 - dy) : "0.5,0.5"
        var end = kind === 0 ? (0.5 + dx) + "," + (0.5 + dy) : (0.5 + dx) + "," + (0.5 + dy)
        return { "stops": [{ "position": 0, "color": startColour }, { "position": 1, "color": endColour }],
                 "type": kind, "alpha": 255, "beginPos": begin, "endPos": end, "action": action }
    }
    function send(action) {
        if (host)
            host.setFillProperty(forPage, 2, fill(action))
    }

    onPreview: send("preview")
    onConfirmRequested: {
        var owner = host
        var values = fill("confirm")
        var page = forPage
        accept()
        if (owner)
            owner.setFillProperty(page, 2, values)
    }
    onCancelRequested: {
        var owner = host
        var values = fill("cancel")
        var page = forPage
        reject()
        if (owner)
            owner.setFillProperty(page, 2, values)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiSwatchGrid {
            objectName: "startColour"
            Layout.fillWidth: true
            label: Tr.s("IDS_GRADIENT_START", "Start colour")
            columns: 6
            model: dialog.colours
            onPicked: { dialog.startColour = String(color); dialog.requestPreview() }
        }
        UiSwatchGrid {
            objectName: "endColour"
            Layout.fillWidth: true
            label: Tr.s("IDS_GRADIENT_END", "End colour")
            columns: 6
            model: dialog.colours
            onPicked: { dialog.endColour = String(color); dialog.requestPreview() }
        }
        UiComboBox {
            objectName: "gradientKind"
            Layout.fillWidth: true
            label: Tr.s("IDS_GRADIENT_KIND", "Kind")
            model: [Tr.s("IDS_GRADIENT_LINEAR", "Linear"), Tr.s("IDS_GRADIENT_RADIAL", "Radial"),
                    Tr.s("IDS_GRADIENT_CONICAL", "Conical")]
            onActivated: { dialog.kind = index; dialog.requestPreview() }
        }
        UiValueSlider {
            objectName: "gradientAngle"
            Layout.fillWidth: true
            label: Tr.s("IDS_GRADIENT_ANGLE", "Angle")
            from: 0
            to: 360
            value: dialog.angle
            resetValue: 90
            suffix: "\u00B0"
            onMoved: { dialog.angle = value; dialog.requestPreview() }
            onCommitted: { dialog.angle = value; dialog.requestPreview() }
        }
        Item { Layout.fillHeight: true }
    }
}
