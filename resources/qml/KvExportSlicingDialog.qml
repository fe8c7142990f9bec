import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import com.kestrova.CExportSlicePreview 1.0
import com.kestrova.CExportSliceItem 1.0

// The slice export: the page with its slices on the left (zoomable; slices
// are picked by click, Shift-click or a dragged rectangle for "Selected
// Slices"), the format and output choices on the right. Confirm asks for the
// file name, hands the picked slices to the slice object and exports.
UiDialog {
    id: dialog

    pageName: "KvExportSlicingDialog.qml"
    title: Tr.s("IDS_LABEL_EXPORT_SLICE", "Exporting slices")
    cardWidth: 1445
    cardHeight: 813
    autoClose: false
    initialFocusItem: formatBox

    readonly property var slicing: typeof SlicingController !== "undefined" ? SlicingController : null
    readonly property var zoomSteps: [0, 12, 10, 8, 6, 4, 3, 2, 1, 0.667, 0.5, 0.333, 0.25, 0.125, 0.063]
    property real scale: 1

    function setScale(s) {
        scale = Math.max(0.063, Math.min(12, s))
        sliceItem.setViewScale(scale)
    }
    function fitScale() {
        if (preview.width <= 0 || preview.height <= 0)
            return 1
        return Math.floor(Math.min(view.width / preview.width, view.height / preview.height) * 1000) / 1000
    }
    function chooseZoom(index) {
        setScale(index === 0 ? fitScale() : zoomSteps[index])
    }
    // From "fit to view" the buttons step from the first entry the scale reaches.
    function reachedIndex() {
        for (var i = 1; i < zoomSteps.length; ++i) {
            if (scale >= zoomSteps[i])
                return i
        }
        return zoomSteps.length - 1
    }
    function zoomBy(step) {
        var at = zoomBox.currentIndex === 0 ? reachedIndex() + (step < 0 ? 0 : 1) : zoomBox.currentIndex
        var next = Math.max(1, Math.min(zoomSteps.length - 1, at + step))
        zoomBox.currentIndex = next
        chooseZoom(next)
    }

    function exportNow() {
        var path = host ? host.getExportSliceFileName(formatBox.currentIndex) : ""
        if (path === "")
            return
        sliceItem.setExportSlice()
        if (slicing)
            slicing.setSliceFuncion({ "type": "save", "filePath": path, "format": formatBox.currentIndex,
                                      "sRGB": srgbBox.checked, "output_mode": modeBox.currentIndex,
                                      "output_slice": slicesBox.currentIndex })
        accept()
    }
    onConfirmRequested: exportNow()
    onCancelRequested: reject()

    Keys.onShortcutOverride: function(event) { if (event.key === Qt.Key_Shift) sliceItem.setShiftKey(true) }
    Keys.onReleased: function(event) { if (event.key === Qt.Key_Shift) sliceItem.setShiftKey(false) }

    RowLayout {
        anchors.fill: parent
        spacing: Theme.gapL

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.gapS

            Rectangle {
                id: view
                objectName: "slicePreviewArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: Theme.h(200)
                color: Theme.colors.blackBg
                clip: true

                Item {
                    width: preview.width
                    height: preview.height
                    anchors.centerIn: parent
                    scale: dialog.scale

                    CExportSlicePreview {
                        id: preview
                        objectName: "slicePreview"
                    }
                }
                CExportSliceItem {
                    id: sliceItem
                    objectName: "sliceItem"
                    width: preview.width
                    height: preview.height
                    anchors.centerIn: parent

                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        onPressed: function(mouse) { sliceItem.mousePress(mouse.x, mouse.y) }
                        onPositionChanged: function(mouse) {
                            if (!pressed)
                                return
                            sliceItem.draw = true
                            sliceItem.mouseMove(mouse.x, mouse.y)
                        }
                        onReleased: function(mouse) {
                            sliceItem.mouseRelease(mouse.x, mouse.y)
                            sliceItem.draw = false
                        }
                        onWheel: function(wheel) {
                            var s = dialog.scale
                            if (wheel.angleDelta.y > 0) {
                                s = Math.min(20, s / 0.9)
                                if (Math.abs(s - 1) < 0.1)
                                    s = 1
                            } else if (wheel.angleDelta.y < 0) {
                                s = s * 0.9
                            }
                            dialog.setScale(s)
                        }
                    }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.gapS
                UiButton {
                    objectName: "zoomIn"
                    kind: "flat"
                    text: "+"
                    toolTipText: Tr.s("IDS_EDIT_ENLARGE", "Zoom in")
                    Accessible.name: toolTipText
                    enabled: zoomBox.currentIndex !== 1
                    onClicked: dialog.zoomBy(-1)
                }
                UiComboBox {
                    id: zoomBox
                    objectName: "zoomBox"
                    Accessible.name: Tr.s("IDS_LABEL_ZOOM", "Zoom")
                    model: [Tr.s("IDS_LABEL_FIT_VIEW", "Fit to view"), "1200%", "1000%", "800%", "600%", "400%", "300%",
                            "200%", "100%", "66.7%", "50%", "33.3%", "25%", "12.5%", "6.3%"]
                    currentIndex: 8
                    onActivated: function(index) { dialog.chooseZoom(index) }
                }
                UiButton {
                    objectName: "zoomOut"
                    kind: "flat"
                    text: "\u2212"
                    toolTipText: Tr.s("IDS_EDIT_NARROW", "Zoom out")
                    Accessible.name: toolTipText
                    enabled: zoomBox.currentIndex !== dialog.zoomSteps.length - 1
                    onClicked: dialog.zoomBy(1)
                }
            }
        }

        ColumnLayout {
            Layout.fillHeight: true
            Layout.preferredWidth: Theme.w(300)
            Layout.maximumWidth: Theme.w(300)
            spacing: Theme.gapM

            UiLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: Tr.s("IDS_LABEL_PRESET", "Preset")
            }
            UiComboBox {
                id: presetBox
                objectName: "presetBox"
                Layout.fillWidth: true
                Accessible.name: Tr.s("IDS_LABEL_PRESET", "Preset")
                model: ["GIF", "JPEG " + Tr.s("IDS_QUALITY_HIGH", "Hight"), "JPEG " + Tr.s("IDS_QUALITY_MID", "Medium"),
                        "JPEG " + Tr.s("IDS_QUALITY_LOW", "Low"), "PNG", "PNG 128 " + Tr.s("IDS_LABLE_IMITATION", "Imitation")]
                currentIndex: 4
                onActivated: function(index) { formatBox.currentIndex = index === 0 ? 3 : (index <= 3 ? 2 : 0) }
            }
            UiLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: Tr.s("IDS_LABEL_SAVE_FORMAT", "Save Format")
            }
            UiComboBox {
                id: formatBox
                objectName: "formatBox"
                Layout.fillWidth: true
                Accessible.name: Tr.s("IDS_LABEL_SAVE_FORMAT", "Save Format")
                model: ["PNG-8", "PNG-24", "JPEG", "GIF"]
                currentIndex: 0
                onActivated: function(index) { presetBox.currentIndex = index <= 1 ? 4 : (index === 2 ? 1 : 0) }
            }
            UiCheckBox {
                id: srgbBox
                Layout.fillWidth: true
                objectName: "srgbBox"
                text: Tr.s("IDS_LABEL_CONVERTED_TO", "Converted to ") + "sRGB"
            }
            UiLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: Tr.s("IDS_LABEL_OUTPUT_METHOD", "Output Method")
            }
            UiComboBox {
                id: modeBox
                objectName: "modeBox"
                Layout.fillWidth: true
                Accessible.name: Tr.s("IDS_LABEL_OUTPUT_METHOD", "Output Method")
                model: [Tr.s("IDS_LABEL_HTML_AND_IMAGES", "HTML And Images"), Tr.s("IDS_LABEL_IMAGES_ONLY", "Images Only"),
                        Tr.s("IDS_LABEL_HTML_ONLY", "HTML Only")]
                currentIndex: 1
            }
            UiLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: Tr.s("IDS_LABEL_OUTPUT_SLICE", "Output slices")
            }
            UiComboBox {
                id: slicesBox
                objectName: "slicesBox"
                Layout.fillWidth: true
                Accessible.name: Tr.s("IDS_LABEL_OUTPUT_SLICE", "Output slices")
                model: [Tr.s("IDS_LABEL_ALL_SLICES", "All Slices"), Tr.s("IDS_LABEL_ALL_USER_SLICES", "All User Slices"),
                        Tr.s("IDS_LABEL_SELECTED_SLICES", "Selected Slices")]
                currentIndex: 0
            }
            Item { Layout.fillHeight: true }
        }
    }
}
