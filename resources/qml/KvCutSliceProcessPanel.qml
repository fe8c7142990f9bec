import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The slice tool's panel: the selected slice's rectangle and the slice
// commands. It holds no slices: it reads them through "SlicingController"
// and sends the slice object its command maps.
Column {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var slicing: typeof SlicingController !== "undefined" ? SlicingController : null
    property rect current: Qt.rect(0, 0, 0, 0)
    readonly property bool selected: current.width > 0
    readonly property bool hasCutSlice: mainWindow ? mainWindow.hasCutSlice : false
    readonly property bool hasGuide: mainWindow ? mainWindow.hasGuide : false

    spacing: Theme.gapS

    function send(map) { if (slicing) slicing.setSliceFuncion(map) }
    function refresh() { current = slicing ? slicing.getCurSelectSliceRect() : Qt.rect(0, 0, 0, 0) }
    function openDialog(name) {
        if (mainWindow)
            mainWindow.doShowDialog(name, "", true, 0, 0, mainWindow.width, mainWindow.height, true)
    }

    Component.onCompleted: refresh()
    onVisibleChanged: if (visible) refresh()

    Connections {
        target: panel.mainWindow
        ignoreUnknownSignals: true
        function onNotifySliceSelectChanged() { panel.refresh() }
        function onNotifySliceInfoChanged() { panel.refresh() }
        function onNotifyShowSliceChanged(show) { if (showSlices.checked !== show) showSlices.checked = show }
        function onNotifyShowAutoSliceChanged(show) { if (showAuto.checked !== show) showAuto.checked = show }
    }

    UiLabel {
        role: "caption"
        text: Tr.s("IDS_LABEL_CURRENT_SLICE_INFORMATION", "Current slice information")
    }
    GridLayout {
        objectName: "sliceValues"
        width: parent.width
        columns: 2
        enabled: panel.selected
        UiLabel { text: Tr.s("IDS_LABEL_CURRENT_SLICE_POSITION", "position") ; Layout.columnSpan: 2 }
        UiLabel { objectName: "sliceX"; text: "X: " + panel.current.x + " " + Tr.s("IDS_LABEL_PIXEL", "pixel") }
        UiLabel { objectName: "sliceY"; text: "Y: " + panel.current.y + " " + Tr.s("IDS_LABEL_PIXEL", "pixel") }
        UiLabel { text: Tr.s("IDS_LABEL_CURRENT_SLICE_SIZE", "size"); Layout.columnSpan: 2 }
        UiLabel { objectName: "sliceW"; text: "W: " + panel.current.width + " " + Tr.s("IDS_LABEL_PIXEL", "pixel") }
        UiLabel { objectName: "sliceH"; text: "H: " + panel.current.height + " " + Tr.s("IDS_LABEL_PIXEL", "pixel") }
    }
    UiButton {
        objectName: "editSliceButton"
        text: Tr.s("IDS_LABEL_EDIT_SLICE_OPTION", "Edit Slice Options")
        enabled: panel.selected
        onClicked: panel.openDialog("KvEditSlice.qml")
    }

    UiLabel {
        role: "caption"
        text: Tr.s("IDS_LABEL_DIVIDE_NEW_SLICES", "Divide new slices")
    }
    UiButton {
        objectName: "referLineButton"
        text: Tr.s("IDS_LABEL_SLICE_BASE_REFERENCE_LINE", "Slicing based on reference lines")
        enabled: panel.hasGuide
        onClicked: panel.send({ "type": "referline" })
    }
    UiButton {
        objectName: "divideButton"
        text: Tr.s("IDS_LABEL_DIVEDE_SLICE", "Divide the slices into sections")
        enabled: panel.selected || !panel.hasCutSlice
        onClicked: panel.openDialog("KvDevideSliceDialog.qml")
    }

    UiLabel {
        role: "caption"
        text: Tr.s("IDS_LABEL_SLICE_DISPLAY_OPTION", "Display Options")
    }
    UiCheckBox {
        id: showSlices
        objectName: "showSlices"
        checked: true
        text: Tr.s("IDS_LABEL_SHOW_SLICE", "Show slice")
        onCheckedChanged: {
            panel.send({ "type": "allvisible", "checked": checked })
            panel.send({ "type": "autovisible", "checked": showAuto.checked })
        }
    }
    UiCheckBox {
        id: showAuto
        objectName: "showAutoSlices"
        checked: true
        enabled: showSlices.checked
        text: Tr.s("IDS_LABEL_SHOW_AOTU_SLICE", "Show aotu slice")
        onCheckedChanged: panel.send({ "type": "autovisible", "checked": checked })
    }

    UiLabel {
        role: "caption"
        text: Tr.s("IDS_LABEL_SLICE_OPTIONS", "Slice Options")
    }
    UiButton {
        objectName: "deleteSliceButton"
        text: Tr.s("IDS_LABEL_DELETE_SLICE", "Delete slice ")
        enabled: panel.selected
        onClicked: panel.send({ "type": "delete" })
    }
    UiButton {
        objectName: "clearSlicesButton"
        text: Tr.s("IDS_CLEAR_ALL_SLICES", "Clear All Slice")
        enabled: panel.hasCutSlice
        onClicked: panel.send({ "type": "clear" })
    }
    UiButton {
        objectName: "exportSlicesButton"
        kind: "primary"
        text: Tr.s("IDS_LABEL_EXPORT_SLICE", "Export Slice")
        onClicked: panel.send({ "type": "export" })
    }
}
