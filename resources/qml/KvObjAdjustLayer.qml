import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The kinds of adjustment layer to make, in three groups: fills, tone and
// colour adjustments, and effects. Choosing one makes the layer above the
// selection and closes the list.
UiDialog {
    id: dialog

    pageName: "KvObjAdjustLayer.qml"
    title: Tr.s("IDS_ADJUST_LAYER_NEW", "New adjustment layer")
    cardWidth: 300
    cardHeight: 560
    showConfirm: false
    initialFocusItem: entries.itemAt(0)

    readonly property var control: typeof adjustLayerUIControl !== "undefined" ? adjustLayerUIControl : null
    readonly property var kinds: [
        { "kind": 1004, "text": Tr.s("IDS_LAYERLIST_COLOR_FILL", "Color fill"), "gap": false },
        { "kind": 1005, "text": Tr.s("IDS_LAYERLIST_GRADIENT_COLOR_FILL", "Grandient color fill"), "gap": false },
        { "kind": 1008, "text": Tr.s("IDS_ART_TEXT_PATTERNS", "Pattern fill"), "gap": false },
        { "kind": 1001, "text": Tr.s("IDS_OBJECT_PHOTO_ADJUST_BRIGHTNESS", "Brightness"), "gap": true },
        { "kind": 1003, "text": Tr.s("IDS_LABEL_INFORMATION_CURVE", "Curve"), "gap": false },
        { "kind": 1013, "text": Tr.s("IDS_EXPOSURE", "Exposure"), "gap": false },
        { "kind": 1000, "text": Tr.s("IDS_SHARPEN_EFFECT_THRESHOLD_UNIT", "Color scales"), "gap": false },
        { "kind": 1012, "text": Tr.s("IDS_NATURAL_SATURATION", "Natural saturation"), "gap": false },
        { "kind": 1006, "text": Tr.s("IDS_OBJECT_PHOTO_HUE_SATURATION", "Hue"), "gap": false },
        { "kind": 1002, "text": Tr.s("IDS_COLOR_BALANCE", "Color balance"), "gap": false },
        { "kind": 1016, "text": Tr.s("IDS_BLACK_WHITE", "Black and white"), "gap": false },
        { "kind": 1007, "text": Tr.s("IDS_LABLE_OPPOSITE", "Opposite"), "gap": true },
        { "kind": 1010, "text": Tr.s("IDS_TONE_SEPARATION", "Tone separation"), "gap": false },
        { "kind": 1011, "text": Tr.s("IDS_LABEL_THRESHOLD_VALUE", "Threshold value"), "gap": false },
        { "kind": 1014, "text": Tr.s("IDS_SELECT_COLOR", "Select color"), "gap": false }
    ]

    function create(kind) {
        var params = kind === 1001 ? { "effecttype": kind, "bright": 0.5, "contrast": 0.5 } : { "effecttype": kind }
        // The list closes first: making the layer changes the selection the window shows.
        reject()
        if (control)
            control.createEffectLayer(params)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: parent.width
            Repeater {
                id: entries
                model: dialog.kinds
                UiListDelegate {
                    objectName: "kind_" + modelData.kind
                    width: column.width
                    title: modelData.text
                    topInset: modelData.gap ? Theme.gapM : 0
                    topPadding: (modelData.gap ? Theme.gapM : 0) + Theme.gapS
                    Accessible.name: modelData.text
                    onActivated: dialog.create(modelData.kind)
                }
            }
        }
    }
}
