import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import "areas/imaging"

// The blending options of the layer-style dialog: the layer's blend mode and
// opacity, previewed on the layer as they change. The advanced options are
// shown for reference only and send nothing.
ColumnLayout {
    id: page

    readonly property var ctl: typeof layerStyleUIControl !== "undefined" ? layerStyleUIControl : null
    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property int openIndex: 0
    property bool chosen: false
    readonly property alias mode: blend.box

    function blendName(index) { return host ? host.getblendmodeText(index, true) : "" }
    function send(action, index, withOpacity) {
        if (!ctl)
            return
        var params = { "doFlag": action, "org_blendmode": blendName(index) }
        if (withOpacity)
            params["org_opacity"] = Math.round(opacity.value)
        ctl.doPsdBlendOption(action, params)
    }

    spacing: Theme.gapS

    Component.onCompleted: {
        if (!host)
            return
        var params = host.getLayerEffectsParameters()
        if (params["org_blendmode"] !== undefined)
            mode.currentIndex = Math.max(0, host.getblendmodeIndex(String(params["org_blendmode"]), true))
        if (params["org_opacity"] !== undefined && isFinite(Number(params["org_opacity"])))
            opacity.value = Number(params["org_opacity"])
    }

    LsSection { text: Tr.s("IDS_LABEL_CONVENTIONAL_MIXING", "Conventional mixing") }
    LsBlendBox {
        id: blend
        objectName: "blendMode"
        lsKey: ""
        mixedOption: true
    }
    Connections {
        target: mode
        function onHighlightedIndexChanged() {
            if (mode.popup.visible && mode.highlightedIndex >= 0)
                page.send("preview_now", mode.highlightedIndex, false)
        }
        function onActivated(index) {
            page.chosen = true
            page.send("preview", index, true)
        }
    }
    Connections {
        target: mode.popup
        function onOpened() { page.openIndex = mode.currentIndex; page.chosen = false }
        function onClosed() {
            if (page.chosen)
                return
            mode.currentIndex = page.openIndex
            page.send("preview_now", mode.currentIndex, false)
        }
    }
    UiValueSlider {
        id: opacity
        objectName: "opacity"
        Layout.fillWidth: true
        label: Tr.s("IDS_LABEL_TRANSPARENCY", "Opacity:")
        Binding { target: opacity.slider; property: "implicitWidth"; value: Theme.w(100) }
        from: 0
        to: 100
        value: 100
        suffix: " %"
        onMoved: page.send("preview", mode.currentIndex, true)
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: Theme.gapS
        enabled: false
        opacity: 0.5
        LsSection { text: Tr.s("IDS_LABEL_ADVANCED_BLENDING", "Advanced blending") }
        LsSlider { label: Tr.s("IDS_LABEL_FILL_OPACITY", "Fill opacity:"); value: 100 }
        RowLayout {
            spacing: Theme.gapM
            UiCheckBox { text: "R"; checked: true }
            UiCheckBox { text: "G"; checked: true }
            UiCheckBox { text: "B"; checked: true }
        }
        LsCombo {
            label: Tr.s("IDS_LABEL_HOLLOW_OUT", "Knockout:")
            options: [Tr.s("IDS_NONE", "None"), Tr.s("IDS_LABEL_SHALLOW", "Shallow"), Tr.s("IDS_LABEL_DEEP", "Deep")]
        }
        UiCheckBox { text: Tr.s("IDS_LABEL_ADVANCED_BLENDING_CHECK1", "Blend interior effects as group") }
        UiCheckBox { text: Tr.s("IDS_LABEL_ADVANCED_BLENDING_CHECK2", "Blend clipped layers as group"); checked: true }
        UiCheckBox { text: Tr.s("IDS_LABEL_ADVANCED_BLENDING_CHECK3", "Transparency shapes layer"); checked: true }
        UiCheckBox { text: Tr.s("IDS_LABEL_ADVANCED_BLENDING_CHECK4", "Layer mask hides effects") }
        UiCheckBox { text: Tr.s("IDS_LABEL_ADVANCED_BLENDING_CHECK5", "Vector mask hides effects") }
        LsCombo {
            label: Tr.s("IDS_LABEL_MIXED_COLOR_BAND", "Blend if:")
            options: [Tr.s("IDS_LABEL_GREY", "Grey"), Tr.s("IDS_LABEL_CYAN", "Cyan"), Tr.s("IDS_LABEL_MAGENTA", "Magenta"),
                    Tr.s("IDS_LABEL_YELLOW", "Yellow"), Tr.s("IDS_LABEL_BLACK", "Black")]
        }
    }
}
