import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0
import com.kestrova.CDrawPanel 1.0

// The edit page, laid out around the canvas rectangle the window computes
// from the work area (left, top 80 design pixels, right panel): the tool bar
// and the layers and history on the left, zoom box and undo and redo above the
// canvas, the object settings on the right.
Item {
    id: page

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var toolController: typeof ZoToolController !== "undefined" ? ZoToolController : null
    readonly property var documents: typeof documentListModel !== "undefined" ? documentListModel : null
    property int documentCount: documents ? documents.length() : 0
    property bool canUndo: false
    property bool canRedo: false
    property string zoomText: "100%"
    readonly property int toolType: toolController ? toolController.toolType : 0
    readonly property bool perspectiveRunning: mainWindow ? mainWindow.isPerspectiveWarp : false
    readonly property var warpControl: typeof warpUIControl !== "undefined" ? warpUIControl : null
    readonly property bool warpRunning: warpControl ? warpControl.isUsingWarp : false
    // The variant of the current tool chosen on the tool bar ("magic" for the wand).
    property string toolKey: ""

    // An online feature that asked for the opened picture takes over on it.
    KvOnlineFollowUp {
        objectName: "onlineFollowUp"
    }

    Connections {
        target: page.documents
        function onRowsInserted() { page.documentCount = page.documents.length() }
        function onRowsRemoved() { page.documentCount = page.documents.length() }
        function onModelReset() { page.documentCount = page.documents.length() }
    }

    readonly property var settings: typeof appSetting !== "undefined" ? appSetting : null
    // The layer panel's width range (the tool column included), in design pixels.
    readonly property int layerPanelMin: 220
    readonly property int layerPanelMax: 640

    // The colour dialog for the foreground colour, the eyedropper on the canvas beside it.
    function chooseForegroundColor() {
        if (!page.mainWindow || !page.settings)
            return
        var colour = page.settings.colorToString(page.settings.foregroundColor)
        page.mainWindow.showColorSelectionDialogQml("foregroundcolor",
                                                    "optype=color&opkey=foregroundcolor&opColor=" + colour, true)
    }
    // The chosen foreground colour paints: the pens and the brush take it.
    function applyForegroundColor(colour) {
        page.settings.foregroundColor = colour
        page.mainWindow.setPenParameter({ "pen_color": colour })
        page.mainWindow.setParamForPainter("color", colour)
    }

    // The tool numbers of the names the window's keys choose.
    readonly property var keyTools: ({ "select": 0, "selection": 1, "lasso": 2, "polygon": 3, "bucket": 4,
                                       "text": 6, "deform": 13, "eraser": 14, "graffiti": 15, "bezier": 16,
                                       "cut_slice": 23 })

    function chooseTool(tool, key) {
        if (!page.mainWindow)
            return
        // The eraser needs something to erase first, the bucket one picture to pour into.
        if (tool === 14 && !page.mainWindow.checkPaintErase())
            return
        if (tool === 4 && !page.mainWindow.checkPaintBucket())
            return
        page.toolKey = key
        if (key.length > 0 && page.toolController)
            page.toolController.setToolType(tool, { "shapekey": key }, true)
        else
            page.mainWindow.setAction(tool)
    }

    Connections {
        target: page.toolController
        function onToolTypeChanged() {
            var params = page.toolController.getToolParams()
            page.toolKey = params && params.shapekey === "magic" ? "magic" : ""
        }
    }

    Connections {
        target: page.mainWindow
        function onNotifyChooseLeftFunc(funcName) {
            if (page.keyTools[funcName] !== undefined)
                page.chooseTool(page.keyTools[funcName], "")
        }
        function onNotifyDoStrawTool() { page.chooseTool(21, "") }
        function onSyncSuckerColor(opkey, colour) {
            if (opkey === "foregroundcolor" && page.settings)
                page.applyForegroundColor(colour)
        }
        function onUndoredoStatusChanged(canUndo, canRedo) {
            page.canUndo = canUndo
            page.canRedo = canRedo
        }
        // The new-document page answers with the canvas rectangle in window coordinates.
        function onMainLayoutChanged(target) {
            if (target !== "newDocument" || !page.mainWindow)
                return
            var origin = workArea.mapToItem(null, 0, 0)
            page.mainWindow.doNewDocument(target, origin.x, origin.y, workArea.width, workArea.height)
        }
        function onUpdateViewZoomRate(strRate, fRate) {
            if (strRate.length > 0)
                page.zoomText = strRate.indexOf("IDS_") === 0 ? Tr.s(strRate, strRate) : strRate
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: topBar
            objectName: "editTopBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.hf(24)
            color: Theme.colors.darkBg

            Row {
                anchors.left: parent.left
                anchors.leftMargin: Theme.wf(Theme.workArea.left)
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.gapS

                UiButton {
                    objectName: "undoButton"
                    kind: "flat"
                    height: topBar.height
                    implicitHeight: topBar.height
                    topPadding: 0
                    bottomPadding: 0
                    text: Tr.s("IDS_UNDO", "Undo")
                    // Read again as the button wakes or the pointer comes: the shortcut may change.
                    toolTipText: hovered, enabled, text + (page.mainWindow ? page.mainWindow.getShortCutKeyData("FUNC_UNDO") : "")
                    enabled: page.canUndo
                    onClicked: if (page.mainWindow) page.mainWindow.undo()
                }
                UiButton {
                    objectName: "redoButton"
                    kind: "flat"
                    height: topBar.height
                    implicitHeight: topBar.height
                    topPadding: 0
                    bottomPadding: 0
                    text: Tr.s("IDS_REDO", "Redo")
                    // Read again as the button wakes or the pointer comes: the shortcut may change.
                    toolTipText: hovered, enabled, text + (page.mainWindow ? page.mainWindow.getShortCutKeyData("FUNC_REDO_Z") : "")
                    enabled: page.canRedo
                    onClicked: if (page.mainWindow) page.mainWindow.redo()
                }
                UiButton {
                    objectName: "insertImageButton"
                    kind: "flat"
                    height: topBar.height
                    implicitHeight: topBar.height
                    topPadding: 0
                    bottomPadding: 0
                    text: Tr.s("IDS_INSERT_IMAGE", "Picture")
                    toolTipText: Tr.s("IDS_INSERT_IMAGE_TIP", "Insert a picture from a file")
                    onClicked: if (page.mainWindow) page.mainWindow.doInsertImage()
                }
                UiButton {
                    objectName: "insertTextButton"
                    kind: "flat"
                    height: topBar.height
                    implicitHeight: topBar.height
                    topPadding: 0
                    bottomPadding: 0
                    text: Tr.s("IDS_INSERT_TEXT", "Text")
                    toolTipText: Tr.s("IDS_INSERT_TEXT_TIP", "Insert a text box")
                    onClicked: if (page.mainWindow) page.mainWindow.doInsertText()
                }
                // Sound and video: the right panel lists a local folder's files.
                Repeater {
                    model: [
                        { key: "audio", text: Tr.s("IDS_INSERT_SOUND", "Sound"),
                          tip: Tr.s("IDS_INSERT_SOUND_TIP", "Insert a sound from a folder") },
                        { key: "video", text: Tr.s("IDS_INSERT_VIDEO", "Video"),
                          tip: Tr.s("IDS_INSERT_VIDEO_TIP", "Insert a video from a folder") }
                    ]
                    delegate: UiButton {
                        required property var modelData
                        objectName: "insert_" + modelData.key
                        kind: "flat"
                        height: topBar.height
                        implicitHeight: topBar.height
                        topPadding: 0
                        bottomPadding: 0
                        text: modelData.text
                        toolTipText: modelData.tip
                        onClicked: if (page.mainWindow) page.mainWindow.updateMaterialList(modelData.key)
                    }
                }
                // The material bar beside the canvas (pictures, sprites, text,
                // teaching objects and AI painting).
                UiButton {
                    objectName: "materialBarButton"
                    kind: "flat"
                    height: topBar.height
                    implicitHeight: topBar.height
                    topPadding: 0
                    bottomPadding: 0
                    text: Tr.s("IDS_MATERIAL_BAR", "Materials")
                    toolTipText: Tr.s("IDS_MATERIAL_BAR_TIP", "Show the material bar")
                    onClicked: if (page.mainWindow) page.mainWindow.showMaterialListToolbar()
                }
                // The transform tool's perspective warp: start it on the selected
                // picture, then apply or cancel (Return and Escape do the same).
                UiButton {
                    objectName: "perspectiveButton"
                    kind: "flat"
                    height: topBar.height
                    implicitHeight: topBar.height
                    topPadding: 0
                    bottomPadding: 0
                    visible: page.toolType === 13 && !page.perspectiveRunning
                    text: Tr.s("IDS_OBJECT_PHOTO_TRANSFORM_PERSPECTIVE", "Perspective")
                    toolTipText: Tr.s("IDS_OBJECT_PHOTO_TRANSFORM_PERSPECTIVE_TIP", "Drag the corners of the picture")
                    onClicked: {
                        if (page.mainWindow && page.mainWindow.checkAdjustPen())
                            page.mainWindow.doPerspectiveWarp(1)
                    }
                }
                // The warps, where this build offers them: the free warp's grid and
                // the control-point warp, each started on the selected picture.
                Repeater {
                    model: [
                        { key: "warp", text: Tr.s("IDS_WARP", "Warp") },
                        { key: "control_warp", text: Tr.s("IDS_CONTROL_WARP", "control warp") }
                    ]
                    delegate: UiButton {
                        required property var modelData
                        objectName: modelData.key + "ToolButton"
                        kind: "flat"
                        height: topBar.height
                        implicitHeight: topBar.height
                        topPadding: 0
                        bottomPadding: 0
                        visible: page.toolType === 13 && !page.perspectiveRunning && !page.warpRunning
                                 && page.mainWindow !== null
                                 && (page.mainWindow.isSupportFunction(modelData.key)
                                     || (modelData.key === "warp" && page.mainWindow.isSupportFunction("newFreeWarp")))
                        text: modelData.text
                        onClicked: if (page.mainWindow) page.mainWindow.openGeometryPanel(modelData.key)
                    }
                }
                UiButton {
                    objectName: "perspectiveApplyButton"
                    kind: "flat"
                    height: topBar.height
                    implicitHeight: topBar.height
                    topPadding: 0
                    bottomPadding: 0
                    visible: page.perspectiveRunning
                    text: Tr.s("IDS_OBJECT_PHOTO_TRANSFORM_APPLY", "Apply")
                    toolTipText: text
                    onClicked: if (page.mainWindow) page.mainWindow.doPerspectiveWarp(3)
                }
                UiButton {
                    objectName: "perspectiveCancelButton"
                    kind: "flat"
                    height: topBar.height
                    implicitHeight: topBar.height
                    topPadding: 0
                    bottomPadding: 0
                    visible: page.perspectiveRunning
                    text: Tr.s("IDS_CANCEL", "Cancel")
                    toolTipText: text
                    onClicked: if (page.mainWindow) page.mainWindow.doPerspectiveWarp(0)
                }
                QQC.ComboBox {
                    id: zoomBox
                    objectName: "zoomBox"
                    height: topBar.height
                    width: Theme.wf(180)
                    font.pixelSize: Theme.fontCaption
                    model: page.mainWindow ? page.mainWindow.getZoomModel() : []
                    textRole: "zoomText"
                    displayText: page.zoomText
                    onActivated: {
                        var row = model[index]
                        if (page.mainWindow && row)
                            page.mainWindow.changeViewZoom(row.zoomIndex, true)
                    }
                }
            }

            // The page show: play, its settings and the video export. Here, not in
            // the header bar, which keeps its room for the open documents' tabs.
            Row {
                objectName: "showControls"
                anchors.right: parent.right
                anchors.rightMargin: Theme.gapM
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.gapS
                Repeater {
                    model: [
                        { key: "showButton", text: Tr.s("IDS_PRESENTATION_PLAY", "Show"), call: "startPresentation" },
                        { key: "showSettingsButton", text: Tr.s("IDS_PRESENTATION_SETTING", "Show settings"),
                          call: "setupPresentation" },
                        { key: "exportVideoButton", text: Tr.s("IDS_EXPORT_VIDEO", "Export video"),
                          call: "setupVideoExport" }
                    ]
                    delegate: UiButton {
                        required property var modelData
                        objectName: modelData.key
                        kind: "flat"
                        height: topBar.height
                        implicitHeight: topBar.height
                        topPadding: 0
                        bottomPadding: 0
                        text: modelData.text
                        toolTipText: text
                        Accessible.name: text
                        onClicked: if (page.mainWindow) page.mainWindow[modelData.call]()
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            ColumnLayout {
                Layout.fillHeight: true
                Layout.fillWidth: false
                Layout.preferredWidth: Theme.wf(48)
                spacing: Theme.gapS
                UiToolPalette {
                    objectName: "toolPalette"
                    Layout.fillHeight: true
                    Layout.fillWidth: true
                    currentTool: page.toolController ? page.toolController.toolType : 0
                    currentKey: page.toolKey
                    tools: [
                        { tool: 0, text: "\u2196", label: Tr.s("IDS_TOOL_SELECT", "Select") },
                        { tool: 10, text: "\u270B", label: Tr.s("IDS_TOOL_MOVE", "Hand") },
                        { tool: 1, text: "\u25A1", label: Tr.s("IDS_TOOL_SELECTION", "Selection") },
                        { tool: 2, text: "\u2312", label: Tr.s("IDS_TOOL_LASSO", "Lasso") },
                        { tool: 1, key: "magic", text: "\u2736", label: Tr.s("IDS_TOOL_MAGIC_WAND", "Magic wand") },
                        { tool: 13, text: "\u21F2", label: Tr.s("IDS_TOOL_DEFORM", "Transform") },
                        { tool: 6, text: "T", label: Tr.s("IDS_TOOL_TEXT", "Text") },
                        { tool: 9, text: "\u2605", label: Tr.s("IDS_TOOL_SHAPE", "Shapes") },
                        { tool: 15, text: "\u270E", label: Tr.s("IDS_TOOL_BRUSH", "Brush") },
                        { tool: 14, text: "\u232B", label: Tr.s("IDS_TOOL_ERASER", "Eraser") },
                        { tool: 4, text: "\u25BC", label: Tr.s("IDS_TOOL_PAINT_BUCKET", "Paint bucket") },
                        { tool: 11, text: "\u2740", label: Tr.s("IDS_TOOL_ADJUSTPEN", "Adjust brush") },
                        { tool: 21, text: "\u2295", label: Tr.s("IDS_TOOL_EYEDROPPER", "Eyedropper") },
                        { tool: 18, text: "+", label: Tr.s("IDS_TOOL_ZOOMIN", "Zoom in") },
                        { tool: 19, text: "\u2212", label: Tr.s("IDS_TOOL_ZOOMOUT", "Zoom out") },
                        { tool: 7, text: "A", label: Tr.s("IDS_TOOL_ARTTEXT", "Art text") },
                        { tool: 8, text: "\u270D", label: Tr.s("IDS_TOOL_PEN", "Pen") },
                        { tool: 9, text: "\u2606", label: Tr.s("IDS_TOOL_SIGN", "Sign") },
                        { tool: 16, text: "\u2712", label: Tr.s("IDS_TOOL_BEZIER_PEN", "Bezier pen") },
                        { tool: 23, text: "\u25A6", label: Tr.s("IDS_TOOL_CUT_SLICE", "Slice (Shift+C)") }
                    ]
                    onToolRequested: page.chooseTool(tool, key)
                }
                // The foreground colour: the colour dialog beside the tool bar
                // changes it, and with it the pen and brush colour.
                UiColorSwatch {
                    objectName: "foregroundColorSwatch"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: Theme.gapS
                    label: Tr.s("IDS_FOREGROUND_COLOR", "Foreground colour")
                    color: page.settings ? page.settings.foregroundColor : palette.windowText
                    onPicked: page.chooseForegroundColor()
                }
            }

            KvLeftObjectLayerListAndHistory {
                id: layerPanel
                objectName: "layerPanel"
                visible: Theme.workArea.left > 48
                Layout.fillHeight: true
                Layout.preferredWidth: Theme.wf(Theme.workArea.left) - Theme.wf(48)
                // Above the work area beside it, so that its edge takes the
                // presses on both sides of the line.
                z: 1

                // The panel's right edge: dragged, the panel widens or narrows
                // (the canvas follows when the button is up). It reaches a few
                // pixels over the ruler beside it: a press at the line moves
                // the panel and never lays a ruler guide.
                MouseArea {
                    objectName: "layerPanelSplitter"
                    parent: layerPanel
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.right: parent.right
                    anchors.rightMargin: -Math.round(width / 2)
                    width: Math.max(8, Theme.w(8))
                    z: 10
                    hoverEnabled: true
                    preventStealing: true
                    cursorShape: Qt.SplitHCursor
                    property real pressX: 0
                    property int startLeft: 0
                    onPressed: {
                        pressX = mapToItem(null, mouse.x, 0).x
                        startLeft = Theme.workArea.left
                    }
                    onPositionChanged: {
                        if (!pressed || !page.settings)
                            return
                        const ratio = Math.max(0.01, Theme.wf(1000) / 1000)
                        const left = Math.round(startLeft + (mapToItem(null, mouse.x, 0).x - pressX) / ratio)
                        page.settings.setLeftPanelSize(Math.max(page.layerPanelMin, Math.min(page.layerPanelMax, left)))
                    }
                    onReleased: if (page.mainWindow) page.mainWindow.updateWorkArea()
                }
            }

            Rectangle {
                id: workArea
                objectName: "workArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: Theme.colors.moreDarkBg

                // The rulers along the top and left edges, behind the canvas view
                // that the window lays over the rest of the area.
                CDrawPanel {
                    objectName: "widgetPanel"
                    anchors.fill: parent
                }

                UiLabel {
                    anchors.centerIn: parent
                    visible: page.documentCount === 0
                    role: "caption"
                    text: Tr.s("IDS_WORKAREA_NO_DOCUMENT", "No document is open.")
                }
            }

            // The right column (the canvas rectangle ends where it begins): the
            // pages of the document above the object settings.
            ColumnLayout {
                Layout.fillHeight: true
                Layout.fillWidth: false
                Layout.preferredWidth: Theme.wf(Theme.workArea.rightPanelWidth)
                spacing: 0

                KvPagePanel {
                    objectName: "pagePanel"
                    visible: page.documentCount > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: parent.height * 0.35
                }
                KvRightPanel {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
            }
        }
    }
}
