import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Text warp: a style, its bend and two distortions, horizontal or vertical.
// Moving a control warps the selected text live; OK keeps it, Cancel puts the
// start values back. A text being edited is not warped.
UiDialog {
    id: dialog

    pageName: "KvTextWarp.qml"
    title: Tr.s("IDS_TEXT_WARP", "Warp text")
    cardWidth: 520
    cardHeight: 380
    autoClose: false
    initialFocusItem: style

    property var start: ({})

    function percent(key, fallback) {
        var v = start[key]
        return v === undefined ? fallback : Number(v)
    }

    function send(confirm) {
        if (!host)
            return
        host.setTextWarp(style.currentIndex, bend.value / 100, horizontal.value / 100, vertical.value / 100,
                         vertical_.checked ? Qt.Vertical : Qt.Horizontal, confirm)
    }

    function restoreStart() {
        style.currentIndex = Math.max(0, percent("warp_style", 0))
        bend.value = percent("warp_value", 0)
        horizontal.value = percent("warp_horizontal_value", 0)
        vertical.value = percent("warp_vertical_value", 0)
        vertical_.checked = percent("warp_oriention", 1) === 2
        horizontal_.checked = !vertical_.checked
    }

    onPreview: send(false)
    onConfirmRequested: { send(true); accept() }
    onCancelRequested: { restoreStart(); send(true); reject() }
    onPageDataArrived: {
        start = host ? host.textAttribute : ({})
        restoreStart()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiComboBox {
            id: style
            objectName: "style"
            Layout.fillWidth: true
            label: Tr.s("IDS_TEXT_WARP_STYLE", "Style")
            model: [Tr.s("IDS_TEXT_WARP_NONE", "None"), Tr.s("IDS_TEXT_WARP_ARC", "Arc"),
                    Tr.s("IDS_TEXT_WARP_ARCH", "Arch"), Tr.s("IDS_TEXT_WARP_BULGE", "Bulge"),
                    Tr.s("IDS_TEXT_WARP_FLAG", "Flag"), Tr.s("IDS_TEXT_WARP_WAVE", "Wave")]
            onActivated: dialog.requestPreview()
        }
        RowLayout {
            spacing: Theme.gapL
            UiRadioButton {
                id: horizontal_
                objectName: "horizontal"
                text: Tr.s("IDS_TEXT_HORIZONTAL", "Horizontal")
                checked: true
                onToggled: dialog.requestPreview()
            }
            UiRadioButton {
                id: vertical_
                objectName: "vertical"
                text: Tr.s("IDS_TEXT_VERTICAL", "Vertical")
                onToggled: dialog.requestPreview()
            }
        }
        UiValueSlider {
            id: bend
            objectName: "bend"
            Layout.fillWidth: true
            label: Tr.s("IDS_TEXT_WARP_BEND", "Bend")
            from: -100
            to: 100
            suffix: "%"
            resetValue: 0
            onMoved: dialog.requestPreview()
        }
        UiValueSlider {
            id: horizontal
            objectName: "horizontalDistortion"
            Layout.fillWidth: true
            label: Tr.s("IDS_TEXT_WARP_HDISTORT", "Horizontal distortion")
            from: -100
            to: 100
            suffix: "%"
            resetValue: 0
            onMoved: dialog.requestPreview()
        }
        UiValueSlider {
            id: vertical
            objectName: "verticalDistortion"
            Layout.fillWidth: true
            label: Tr.s("IDS_TEXT_WARP_VDISTORT", "Vertical distortion")
            from: -100
            to: 100
            suffix: "%"
            resetValue: 0
            onMoved: dialog.requestPreview()
        }
        Item { Layout.fillHeight: true }
    }
}
