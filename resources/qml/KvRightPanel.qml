import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The right panel: the settings of the selected object.
UiPanel {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property int selected: mainWindow ? mainWindow.selectObjCount : 0

    title: Tr.s("IDS_RIGHT_PANEL_PROPERTIES", "Properties")

    readonly property var tools: typeof ZoToolController !== "undefined" ? ZoToolController : null
    // "settings" or "programObject" (the block programs of the selection).
    property string tabId: "settings"
    property bool programLoaded: false
    // The kind of the selected adjustment layer (0 none, -1 several layers with one among them).
    property int adjustKind: 0
    // What the selection asked the panel to show last ("eduobjui": a teaching object's rows).
    property string selectionKind: ""
    // The teaching catalogue shown on the "eduObject" tab.
    property string eduSubject: "math"
    // A shape or Bezier path is selected: it can become a custom mask.
    property bool shapeSelected: false
    function refreshShapeSelected() {
        shapeSelected = !!mainWindow && mainWindow.isShapeOrBezierpenSelected()
    }

    Connections {
        target: panel.mainWindow
        ignoreUnknownSignals: true
        function onNotifyClickAdjustLayer(type) { panel.adjustKind = type }
        function onSelectObjCountChanged() { panel.refreshShapeSelected() }
        function onObjectSelectionChanged(kind) {
            panel.selectionKind = kind
            panel.refreshShapeSelected()
            // A sound or video just inserted from the list shows its settings.
            if ((kind === "sound" || kind === "video") && (panel.tabId === "audio" || panel.tabId === "video"))
                panel.tabId = "settings"
        }
        // The material bar's teaching button opens the catalogues.
        // Sound and video list their local folder's files; the AI painting
        // button opens the AI painting panel, the pictures button the online
        // pictures of the material library.
        function onUpdateMaterialList(kind) {
            if (kind === "eduObject" || kind === "audio" || kind === "video" || kind === "aiPaint"
                    || kind === "picture")
                panel.tabId = kind
        }
    }

    function showTab(id) {
        const firstProgram = id === "programObject" && !programLoaded
        tabId = id
        if (id === "programObject")
            programLoaded = true
        if (!mainWindow)
            return
        // Beside the palette, the narrow panel leaves the code area too little
        // room for a script: the program panel opens widened the first time;
        // "›" narrows it, and that choice stays.
        if (firstProgram && !mainWindow.extendVPPanel)
            mainWindow.extendVPPanel = true
        // The panel is open on either tab: "max" gives each tab its own width
        // (any other size is the folded strip).
        mainWindow.setRightPanelCurTabId("max", id)
        followLayout()
    }

    // The canvas follows the panel's new width once the layout has it.
    function followLayout() {
        Qt.callLater(function() {
            if (!panel.mainWindow)
                return
            panel.mainWindow.updateWorkArea()
            panel.mainWindow.checkResizeWorkAreaForVPPanel()
        })
    }

    // The program panel's width: normal or extended, kept by the window; the
    // canvas follows the new layout.
    function extendProgramPanel(extend) {
        if (!mainWindow)
            return
        mainWindow.extendVPPanel = extend
        if (typeof appSetting !== "undefined" && appSetting)
            appSetting.setRightPanelSize("max", "programObject")
        followLayout()
    }

    Row {
        id: tabs
        UiTabButton {
            objectName: "settingsTab"
            text: Tr.s("IDS_RIGHT_PANEL_PROPERTIES", "Properties")
            checked: panel.tabId === "settings"
            onClicked: panel.showTab("settings")
        }
        // The teaching catalogues (also opened by the material bar's teaching button).
        UiTabButton {
            objectName: "eduObjectTab"
            text: Tr.s("IDS_RIGHT_PANEL_TEACHING", "Teaching")
            checked: panel.tabId === "eduObject"
            onClicked: panel.tabId = "eduObject"
        }
        UiTabButton {
            objectName: "programTab"
            text: Tr.s("IDS_VP_PROGRAM", "Program")
            checked: panel.tabId === "programObject"
            onClicked: panel.showTab("programObject")
        }
        // Beside the program tab: widen the panel, or bring it back.
        UiButton {
            objectName: "extendProgramPanel"
            visible: panel.tabId === "programObject" && !!panel.mainWindow
            kind: "flat"
            text: panel.mainWindow && panel.mainWindow.extendVPPanel ? "›" : "‹"
            toolTipText: panel.mainWindow && panel.mainWindow.extendVPPanel
                         ? Tr.s("IDS_VP_PANEL_NARROW", "Narrow the program panel")
                         : Tr.s("IDS_VP_PANEL_EXTEND", "Widen the program panel")
            onClicked: panel.extendProgramPanel(!panel.mainWindow.extendVPPanel)
        }
    }

    // The program panel, loaded once when its tab is first shown.
    Loader {
        objectName: "programPanel"
        y: tabs.height
        width: parent.width
        height: parent.height - tabs.height
        active: panel.programLoaded
        visible: panel.tabId === "programObject"
        source: "visualprogram/mainwindow/VisualProgramMain.qml"
    }

    // The teaching catalogues: one subject at a time.
    Column {
        objectName: "eduCatalogues"
        y: tabs.height
        width: parent.width
        height: parent.height - tabs.height
        visible: panel.tabId === "eduObject"
        spacing: Theme.gapS
        Flow {
            id: subjects
            width: parent.width
            spacing: Theme.gapS
            Repeater {
                model: [
                    { "subject": "math", "text": Tr.s("IDS_EDUOBJ_MATH", "Math") },
                    { "subject": "physics", "text": Tr.s("IDS_EDUOBJ_PHYSICS", "Physics") },
                    { "subject": "chemistry", "text": Tr.s("IDS_EDUOBJ_CHEMISTRY", "Chemistry") },
                    { "subject": "english", "text": Tr.s("IDS_EDUOBJ_ENGLISH", "English") }
                ]
                delegate: UiTabButton {
                    required property var modelData
                    objectName: "eduSubject_" + modelData.subject
                    text: modelData.text
                    checked: panel.eduSubject === modelData.subject
                    onClicked: panel.eduSubject = modelData.subject
                }
            }
        }
        Loader {
            objectName: "eduCatalogue"
            width: parent.width
            height: parent.height - subjects.height - Theme.gapS
            active: panel.tabId === "eduObject"
            source: {
                switch (panel.eduSubject) {
                case "physics": return "KvAddEduPhysicsPanel.qml"
                case "chemistry": return "KvAddEduChemistryPanel.qml"
                case "english": return "KvAddEduEnglishPanel.qml"
                default: return "KvAddEduMathPanel.qml"
                }
            }
        }
    }

    // The local sound and video lists, asked for by the material bar.
    KvAddAudioProcessPanel {
        objectName: "addAudioPanel"
        y: tabs.height
        width: parent.width
        height: parent.height - tabs.height
        visible: panel.tabId === "audio"
    }
    KvAddVideoProcessPanel {
        objectName: "addVideoPanel"
        y: tabs.height
        width: parent.width
        height: parent.height - tabs.height
        visible: panel.tabId === "video"
    }
    KvMaterialLibraryPanel {
        objectName: "materialLibraryPanel"
        y: tabs.height
        width: parent.width
        height: parent.height - tabs.height
        visible: panel.tabId === "picture"
    }
    KvAddPicMakePicParameter {
        objectName: "aiPaintPanel"
        y: tabs.height
        width: parent.width
        height: parent.height - tabs.height
        visible: panel.tabId === "aiPaint"
    }

    Column {
        y: tabs.height
        visible: panel.tabId === "settings"
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.gapS

        UiLabel {
            width: parent.width
            wrapMode: Text.WordWrap
            role: "caption"
            text: panel.selected > 0
                  ? Tr.s("IDS_RIGHT_PANEL_SELECTED", "%1 objects selected").arg(panel.selected)
                  : Tr.s("IDS_RIGHT_PANEL_NOTHING", "Select an object to see its settings.")
        }

        // The setting and motion rows of the selected teaching object.
        KvEduObjectProcessPanel {
            objectName: "eduObjectProcessPanel"
            width: parent.width
            visible: panel.selected > 0 && panel.selectionKind === "eduobjui"
        }

        // The play settings of a selected sound object.
        KvSoundObjectProcessPanel {
            objectName: "soundObjectProcessPanel"
            width: parent.width
            visible: panel.selected > 0 && panel.selectionKind === "sound"
        }
        // The play settings of a selected video object.
        KvVideoObjectSetting {
            objectName: "videoObjectSetting"
            width: parent.width
            visible: panel.selected > 0 && panel.selectionKind === "video"
        }
        // The kind, play settings and costumes of a selected animated image.
        KvAnimatedSetting {
            objectName: "animatedSetting"
            width: parent.width
            visible: panel.selected > 0 && panel.selectionKind === "animatedSetting"
        }
        // A selected picture or SVG object becomes an animated image (not the
        // picture of a costume being edited).
        KvAnimatedMakerPanel {
            objectName: "animatedMaker"
            width: parent.width
            visible: panel.selected === 1 && (panel.selectionKind === "image" || panel.selectionKind === "sign")
                     && !(typeof animatedController !== "undefined" && animatedController && animatedController.isVPEditing)
        }

        // The slice tool's panel while the slice tool is current.
        KvCutSliceProcessPanel {
            objectName: "cutSlicePanel"
            width: parent.width
            visible: panel.tools !== null && panel.tools.toolType === 23
        }

        // The adjust pens while the adjust-pen tool is current.
        KvObjectPhotoAdjustBrush {
            id: adjustBrushPanel
            objectName: "adjustBrushPanel"
            width: parent.width
            visible: panel.tools !== null && panel.tools.toolType === 11
        }
        // The brushes while the brush or the eraser is current.
        KvObjectPhotoPainterBrush {
            id: painterBrushPanel
            objectName: "painterBrushPanel"
            width: parent.width
            visible: panel.tools !== null && (panel.tools.toolType === 15 || panel.tools.toolType === 14)
            erase: panel.tools !== null && panel.tools.toolType === 14
        }
        // The pens while the freehand, sign or Bezier tool is current.
        KvDrawingPenPanel {
            id: drawingPenPanel
            objectName: "drawingPenPanel"
            width: parent.width
            visible: panel.tools !== null && [8, 9, 16].indexOf(panel.tools.toolType) >= 0
        }
        KvTextObjectActions {
            id: textActions
            objectName: "textActions"
            width: parent.width
        }
        // The settings of the selected adjustment layer while the select tool is current.
        KvObjAdjustLayerPanel {
            id: adjustLayerPanel
            objectName: "adjustLayerPanel"
            width: parent.width
            height: Theme.h(600)
            kind: panel.adjustKind
            visible: kind !== 0 && (panel.tools === null || panel.tools.toolType === 0)
        }

        // The effect and filter lists of the selected picture; the brush panel and
        // the adjust pens take their place while their tool is current.
        RowLayout {
            spacing: Theme.gapM
            visible: panel.selected > 0 && !painterBrushPanel.visible
                     && !adjustBrushPanel.visible && !drawingPenPanel.visible && !textActions.visible
                     && !adjustLayerPanel.visible
            UiButton {
                objectName: "openEffectList"
                text: Tr.s("IDS_EFFECT_TITLE", "Effects")
                onClicked: if (panel.mainWindow) panel.mainWindow.showDialog("KvObjectEffectPanel.qml", "", false,
                                                                             Theme.w(200), Theme.h(120),
                                                                             Theme.w(520), Theme.h(560), true)
            }
            UiButton {
                objectName: "openAdjustList"
                text: Tr.s("IDS_PHOTO_ADJUST", "Adjust")
                onClicked: if (panel.mainWindow) panel.mainWindow.showDialog("KvRightPanelObjcetAdjust.qml", "", false,
                                                                             Theme.w(200), Theme.h(120),
                                                                             Theme.w(460), Theme.h(560), true)
            }
            UiButton {
                objectName: "openFilterList"
                text: Tr.s("IDS_FILTER_TITLE", "Filters")
                onClicked: if (panel.mainWindow) panel.mainWindow.showDialog("KvObjectFilterPanel.qml", "", false,
                                                                             Theme.w(200), Theme.h(120),
                                                                             Theme.w(520), Theme.h(480), true)
            }
        }

        // The online services for the selected picture.
        RowLayout {
            spacing: Theme.gapM
            visible: panel.selected > 0 && !painterBrushPanel.visible
                     && !adjustBrushPanel.visible && !drawingPenPanel.visible && !textActions.visible
                     && !adjustLayerPanel.visible
            UiButton {
                objectName: "openSmartBeauty"
                text: Tr.s("IDS_SMART_BEAUTY_TITLE", "Smart Beauty")
                onClicked: if (panel.mainWindow) panel.mainWindow.doOpenSmartBeautyWindow(0)
            }
            UiButton {
                objectName: "openSuperResolution"
                text: Tr.s("IDS_SUPER_POINTS_TITLE", "Super Resolution")
                onClicked: if (panel.mainWindow) panel.mainWindow.dolineSuperPointsWindow()
            }
        }

        // The mask list of the selected picture.
        KvObjectMaskList {
            objectName: "objectMaskList"
            width: parent.width
            visible: panel.selected > 0 && !painterBrushPanel.visible
                     && !adjustBrushPanel.visible && !drawingPenPanel.visible && !textActions.visible
                     && !adjustLayerPanel.visible
        }

        // Custom masks from what is not a picture: the pixel selection while a
        // selection tool is current, the selected shape or Bezier path.
        Flow {
            objectName: "customMaskSources"
            width: parent.width
            spacing: Theme.gapS
            readonly property bool selecting: panel.tools !== null && [1, 2, 3].indexOf(panel.tools.toolType) >= 0
            visible: selecting || panel.shapeSelected
            UiButton {
                objectName: "selectionToMask"
                visible: parent.selecting
                text: Tr.s("IDS_SELECTION_TO_CUSTOM_MASK", "Selection to custom mask")
                onClicked: if (panel.mainWindow) panel.mainWindow.setParamForImageSelect(
                                                     { "type": "select", "action": "create_mask", "msgbox": 1 })
            }
            UiButton {
                objectName: "shapeToMask"
                visible: panel.shapeSelected
                text: Tr.s("IDS_SHAPE_TO_CUSTOM_MASK", "Shape to custom mask")
                onClicked: if (panel.mainWindow) panel.mainWindow.createCustomMaskByShapeOrBezierpen()
            }
        }

        // The shape panel while the shape tool is current; fill, shadow and opacity
        // of the selected objects.
        Flow {
            objectName: "objectStyleButtons"
            width: parent.width
            spacing: Theme.gapS
            visible: !painterBrushPanel.visible && !adjustBrushPanel.visible
                     && (panel.selected > 0 || (panel.tools !== null && panel.tools.toolType === 9))
            function open(name, data, height) {
                if (panel.mainWindow)
                    panel.mainWindow.showDialog(name, data, false, Theme.w(240), Theme.h(120), Theme.w(560), Theme.h(height),
                                                true)
            }
            UiButton {
                objectName: "openShapePanel"
                text: Tr.s("IDS_SHAPE_PANEL", "Shapes")
                onClicked: parent.open("areas/objects/KvShapePanel.qml", "", 590)
            }
            UiButton {
                objectName: "openFillPanel"
                visible: panel.selected > 0
                text: Tr.s("IDS_FILL_PANEL", "Fill")
                onClicked: parent.open("areas/objects/KvFillPanel.qml", "target=selection", 440)
            }
            UiButton {
                objectName: "openShadowPanel"
                visible: panel.selected > 0
                text: Tr.s("IDS_SHADOW_PANEL", "Shadow")
                onClicked: parent.open("areas/objects/KvShadowPanel.qml", "", 380)
            }
            UiButton {
                objectName: "openOpacityPanel"
                visible: panel.selected > 0
                text: Tr.s("IDS_OPACITY_PANEL", "Opacity")
                onClicked: parent.open("areas/objects/KvOpacityPanel.qml", "", 200)
            }
        }
    }

}
