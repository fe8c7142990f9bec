import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Dialogs 1.3 as D
import Velmora.Ui 1.0

// The pens of the drawing tools: the freehand pen, the smart pen, the art pen
// with its pictures (five built-in ones, a picture file or an art-pen set),
// the Bezier pen and the signs. The pen's width and colour go to every pen;
// an art-pen set can also become one stamp object, laid out in rows or at
// random.
ColumnLayout {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var settings: typeof appSetting !== "undefined" ? appSetting : null
    readonly property var tools: typeof ZoToolController !== "undefined" ? ZoToolController : null
    // "pen", "smart_pen", "art_pen", "bezier_pen" or "sign".
    property string penKind: "pen"
    // The pens the width field is for.
    readonly property bool hasWidth: penKind === "pen" || penKind === "smart_pen"
    property int artIndex: 0
    readonly property var artPictures: ["butterfly", "mapleleaf", "music", "sun", "sunflower"]
    readonly property var colours: ["#000000", "#FFFFFF", "#FF0000", "#FF8000", "#FFD700", "#00A000",
                                    "#00B0F0", "#0050D0", "#8000C0", "#808080"]

    spacing: Theme.gapS

    function toolIs(tool) { return tools !== null && tools.toolType === tool }

    // The freehand tool first, so that the canvas draws with what follows.
    function freehandTool() {
        if (mainWindow && !toolIs(8))
            mainWindow.setAction(8)
    }
    function choose(kind) {
        if (!mainWindow)
            return
        penKind = kind
        if (kind === "pen") {
            freehandTool()
            mainWindow.setPenParameter({ "type": "pen" })
        } else if (kind === "smart_pen") {
            freehandTool()
            mainWindow.doSelectSmartPen()
        } else if (kind === "art_pen") {
            freehandTool()
            mainWindow.selectPenArtPenType(artIndex)
        } else if (kind === "bezier_pen") {
            mainWindow.setAction(16)
        } else if (kind === "sign") {
            mainWindow.doSelectSign()
            mainWindow.setAction(9)
        }
        applyPenWidth()
    }
    // The freehand pens draw with the width shown here.
    function applyPenWidth() {
        if (mainWindow && hasWidth)
            mainWindow.setPenParameter({ "pen_width": Math.round(penWidth.realValue) })
    }
    function useArtFile(path) {
        if (!mainWindow || path.length === 0)
            return
        penKind = "art_pen"
        freehandTool()
        artFileState.text = mainWindow.selectArtPenImage(path, artScale.realValue, Math.round(artOpacity.realValue))
                            ? "" : Tr.s("IDS_ARTPEN_FILE_FAILED", "This file holds no art-pen pictures.")
    }
    function stampObject(path) {
        if (!mainWindow || path.length === 0)
            return
        var name = path.replace(/^.*[\\/]/, "").replace(/\.[^.]*$/, "")
        artFileState.text = mainWindow.addArtPenStampObject(path, name)
                            ? "" : Tr.s("IDS_ARTPEN_FILE_FAILED", "This file holds no art-pen pictures.")
    }

    // The freehand tool draws with the pen last chosen here.
    // After the tool switch has set its own operation.
    function resumePen() {
        if (visible && toolIs(8) && ["pen", "smart_pen", "art_pen"].indexOf(penKind) >= 0)
            choose(penKind)
    }
    onVisibleChanged: if (visible) Qt.callLater(resumePen)

    Connections {
        target: panel.tools
        function onToolTypeChanged() {
            if (panel.toolIs(16))
                panel.penKind = "bezier_pen"
            else if (panel.toolIs(9))
                panel.penKind = "sign"
            else if (panel.toolIs(8) && (panel.penKind === "bezier_pen" || panel.penKind === "sign"))
                panel.penKind = "pen"
        }
    }

    UiLabel {
        Layout.fillWidth: true
        role: "caption"
        text: Tr.s("IDS_DRAWING_PENS", "Pens")
    }
    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: Theme.gapS
        rowSpacing: 0
        Repeater {
            model: [
                { kind: "pen", label: Tr.s("IDS_PEN_PEN", "Pen") },
                { kind: "smart_pen", label: Tr.s("IDS_PEN_SMART", "Smart pen") },
                { kind: "art_pen", label: Tr.s("IDS_PEN_ART", "Art pen") },
                { kind: "bezier_pen", label: Tr.s("IDS_PEN_BEZIER", "Bezier pen") },
                { kind: "sign", label: Tr.s("IDS_PEN_SIGN", "Sign") }
            ]
            UiRadioButton {
                required property var modelData
                objectName: "pen_" + modelData.kind
                text: modelData.label
                checked: panel.penKind === modelData.kind
                onClicked: panel.choose(modelData.kind)
            }
        }
    }
    UiSpinBox {
        id: penWidth
        objectName: "penWidth"
        visible: panel.hasWidth
        label: Tr.s("IDS_PEN_WIDTH", "Width")
        realFrom: 1
        realTo: 100
        realValue: 16
        suffix: " px"
        onCommitted: panel.applyPenWidth()
    }
    UiSwatchGrid {
        objectName: "penColour"
        visible: penWidth.visible
        Layout.fillWidth: true
        label: Tr.s("IDS_PEN_COLOR", "Pen colour")
        columns: 10
        swatchSize: Theme.w(24)
        model: panel.colours
        onPicked: if (panel.mainWindow) panel.mainWindow.setPenParameter({ "pen_color": panel.colours[index] })
    }

    // The art pen's pictures.
    ColumnLayout {
        Layout.fillWidth: true
        visible: panel.penKind === "art_pen"
        spacing: Theme.gapS

        Row {
            spacing: Theme.gapS
            Repeater {
                model: panel.artPictures
                UiButton {
                    required property int index
                    required property var modelData
                    objectName: "artPicture_" + modelData
                    implicitWidth: Theme.w(40)
                    implicitHeight: Theme.w(40)
                    text: ""
                    Accessible.name: modelData
                    kind: panel.artIndex === index ? "primary" : "default"
                    onClicked: {
                        panel.artIndex = index
                        panel.choose("art_pen")
                    }
                    Image {
                        anchors.centerIn: parent
                        width: parent.width * 0.7
                        height: width
                        fillMode: Image.PreserveAspectFit
                        readonly property string file: panel.settings ? panel.settings.getSkinPath(false) + "pen/" + modelData + ".png" : ""
                        source: panel.visible && panel.penKind === "art_pen" && panel.mainWindow
                                && panel.mainWindow.checkFileExists(file) ? panel.settings.getSkinPath(true) + "pen/" + modelData + ".png" : ""
                    }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiSpinBox {
                id: artScale
                objectName: "artScale"
                label: Tr.s("IDS_ARTPEN_SCALE", "Scale")
                decimals: 1
                realFrom: 0.1
                realTo: 5
                realStep: 0.1
                realValue: 1
            }
            UiSpinBox {
                id: artOpacity
                objectName: "artOpacity"
                label: Tr.s("IDS_ARTPEN_OPACITY", "Opacity")
                realFrom: 1
                realTo: 100
                realValue: 100
                suffix: "%"
            }
        }
        UiTextField {
            id: artFile
            objectName: "artFile"
            Layout.fillWidth: true
            // Long paths scroll inside the field instead of widening the panel.
            implicitWidth: Theme.w(120)
            label: Tr.s("IDS_ARTPEN_FILE", "Picture or art-pen set (.bie)")
            onAccepted: panel.useArtFile(text)
        }
        Flow {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiButton {
                objectName: "artFileChoose"
                text: Tr.s("IDS_BTN_BROWSE", "Choose…")
                onClicked: artDialog.open()
            }
            UiButton {
                objectName: "artFileUse"
                text: Tr.s("IDS_ARTPEN_USE", "Draw with it")
                enabled: artFile.text.length > 0
                onClicked: panel.useArtFile(artFile.text)
            }
            UiButton {
                objectName: "artStampObject"
                text: Tr.s("IDS_ARTPEN_STAMP_OBJECT", "Stamp object")
                enabled: artFile.text.indexOf(".bie") >= 0
                onClicked: panel.stampObject(artFile.text)
            }
        }
        UiLabel {
            id: artFileState
            objectName: "artFileState"
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.WordWrap
            role: "caption"
        }
        Flow {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiButton {
                objectName: "stampRows"
                text: Tr.s("IDS_STAMP_LAYOUT_ROWS", "In rows")
                onClicked: if (panel.mainWindow) panel.mainWindow.setStampLayout("order")
            }
            UiButton {
                objectName: "stampRandom"
                text: Tr.s("IDS_STAMP_LAYOUT_RANDOM", "At random")
                onClicked: if (panel.mainWindow) panel.mainWindow.setStampLayout("random")
            }
        }
    }

    D.FileDialog {
        id: artDialog
        title: Tr.s("IDS_ARTPEN_FILE", "Picture or art-pen set (.bie)")
        nameFilters: [Tr.s("IDS_ARTPEN_FILES", "Art-pen sets and pictures") + " (*.bie *.png *.jpg *.jpeg *.bmp)"]
        onAccepted: {
            artFile.text = String(fileUrl)
            panel.useArtFile(artFile.text)
        }
    }
}
