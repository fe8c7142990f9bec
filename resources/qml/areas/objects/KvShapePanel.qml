import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The shape panel: the shape, line and arrow kinds to draw, the outline and the
// fill. Each choice goes to the window at once (new shapes take it, and so does
// the selected shape, as one undo step); the page only closes.
UiDialog {
    id: dialog

    pageName: "areas/objects/KvShapePanel.qml"
    title: Tr.s("IDS_SHAPE_PANEL", "Shapes")
    cardWidth: 560
    cardHeight: 590
    showCancel: false
    confirmText: Tr.s("IDS_EDIT_CLOSE", "close")
    initialFocusItem: kinds.children.length > 0 ? kinds.children[0] : null

    // Panel indexes in their order; 20 is the smart pen.
    readonly property var shapes: [
        { index: 11, glyph: "\u25AD", label: Tr.s("IDS_SHAPE_RECTANGLE", "Rectangle") },
        { index: 15, glyph: "\u25A2", label: Tr.s("IDS_SHAPE_ROUNDED_RECTANGLE", "Rounded rectangle") },
        { index: 12, glyph: "\u25EF", label: Tr.s("IDS_SHAPE_OVAL", "Oval") },
        { index: 14, glyph: "\u25FA", label: Tr.s("IDS_SHAPE_RIGHT_TRIANGLE", "Right triangle") },
        { index: 21, glyph: "\u25B1", label: Tr.s("IDS_SHAPE_PARALLELOGRAM", "Parallelogram") },
        { index: 5, glyph: "\u2313", label: Tr.s("IDS_SHAPE_TRAPEZOID", "Trapezoid") },
        { index: 10, glyph: "\u25C7", label: Tr.s("IDS_SHAPE_DIAMOND", "Diamond") },
        { index: 6, glyph: "\u271A", label: Tr.s("IDS_SHAPE_CROSS", "Cross") },
        { index: 7, glyph: "\u25CE", label: Tr.s("IDS_SHAPE_RING", "Ring") },
        { index: 19, glyph: "\u2605", label: Tr.s("IDS_SHAPE_STAR", "Star") },
        { index: 18, glyph: "\u27A1", label: Tr.s("IDS_SHAPE_ARROW", "Arrow") },
        { index: 17, glyph: "\u21E8", label: Tr.s("IDS_SHAPE_WIDE_ARROW", "Wide arrow") },
        { index: 3, glyph: "\u25D4", label: Tr.s("IDS_SHAPE_PIE", "Pie") },
        { index: 9, glyph: "\u25E0", label: Tr.s("IDS_SHAPE_BOW", "Bow") },
        { index: 8, glyph: "\u2220", label: Tr.s("IDS_SHAPE_ANGLE", "Angle") },
        { index: 4, glyph: "\u0040", label: Tr.s("IDS_SHAPE_SPIRAL", "Spiral") },
        { index: 13, glyph: "\u2571", label: Tr.s("IDS_SHAPE_LINE", "Line") },
        { index: 0, glyph: "\u270E", label: Tr.s("IDS_SHAPE_PENCIL", "Pencil") },
        { index: 1, glyph: "\u2014", label: Tr.s("IDS_SHAPE_SIMPLE_LINE", "Simple line") },
        { index: 2, glyph: "\u2192", label: Tr.s("IDS_SHAPE_ARROW_LINE", "Arrow line") },
        { index: 16, glyph: "\u2B20", label: Tr.s("IDS_SHAPE_POLYGON_SELECTION", "Polygon") },
        { index: 20, glyph: "\u2712", label: Tr.s("IDS_SHAPE_SMART_PEN", "Smart pen") }
    ]
    readonly property var colours: ["#FF000000", "#FFFFFFFF", "#FFE53935", "#FFFB8C00", "#FFFDD835", "#FF43A047",
                                     "#FF1E88E5", "#FF8E24AA", "#FF6D4C41", "#FF9E9E9E"]
    property var params: ({})

    function load() {
        params = host ? host.getShapeParam() : ({})
        width_.value = params.pen_width !== undefined ? Number(params.pen_width) : 2
    }
    function apply(values) {
        if (host)
            host.setShapeParam(values)
        params = host ? host.shapeAttribute : params
    }

    onPageDataArrived: load()
    Component.onCompleted: load()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        // The kinds wrap in the card's width (the holder asks for no width of its own).
        Item {
            Layout.fillWidth: true
            implicitHeight: kinds.implicitHeight
            Flow {
                id: kinds
                objectName: "shapeKinds"
                width: parent.width
                spacing: Theme.gapS
                Repeater {
                    model: dialog.shapes
                    UiButton {
                        objectName: "shape" + modelData.index
                        kind: dialog.params.index === modelData.index ? "primary" : "flat"
                        text: modelData.glyph
                        toolTipText: modelData.label
                        Accessible.name: modelData.label
                        onClicked: dialog.apply({ "index": modelData.index })
                    }
                }
            }
        }
        UiValueSlider {
            id: width_
            objectName: "penWidth"
            Layout.fillWidth: true
            label: Tr.s("IDS_SHAPE_PEN_WIDTH", "Outline")
            labelWidth: Theme.w(160)
            from: 0
            to: 50
            resetValue: 2
            onCommitted: dialog.apply({ "pen_width": Math.round(value) })
        }
        UiSwatchGrid {
            objectName: "penColour"
            Layout.fillWidth: true
            label: Tr.s("IDS_SHAPE_PEN_COLOR", "Outline colour")
            columns: 10
            swatchSize: Theme.target * 0.75
            model: dialog.colours
            onPicked: dialog.apply({ "pen_color": String(color) })
        }
        UiSwatchGrid {
            objectName: "fillColour"
            Layout.fillWidth: true
            label: Tr.s("IDS_SHAPE_FILL_COLOR", "Fill colour")
            columns: 11
            swatchSize: Theme.target * 0.75
            model: ["#00000000"].concat(dialog.colours)
            onPicked: {
                var text = String(color)
                dialog.apply({ "fill_color": text, "fill_type": index === 0 ? 0 : 1 })
            }
        }
        UiButton {
            objectName: "openGradient"
            text: Tr.s("IDS_SHAPE_GRADIENT_FILL", "Gradient fill…")
            onClicked: if (dialog.host) dialog.host.showDialog("areas/objects/KvGradientPanel.qml", "target=selection",
                                                               false, Theme.w(240), Theme.h(140), Theme.w(560),
                                                               Theme.h(480), true)
        }
        Item { Layout.fillHeight: true }
    }
}
