import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// AI painting from text: a prompt, a style of the back end's list, the
// number of pictures and a random template. Each picture that arrives is
// placed on the page by the window; the spinner stays up until the series
// ends (notifyGenerateImgStop).
ColumnLayout {
    id: panel

    readonly property var ai: typeof AIGCController !== "undefined" ? AIGCController : null
    readonly property var info: typeof AIGCBaseInfo !== "undefined" ? AIGCBaseInfo : null
    readonly property var styles: typeof AIGCStyleModel !== "undefined" ? AIGCStyleModel : null
    readonly property var params: typeof funcParamController !== "undefined" ? funcParamController : null
    property string styleName: ""
    property bool generating: false
    // Kind 1: the text-to-image panel's random templates.
    readonly property int randomKind: 1

    spacing: Theme.gapS

    // The style list is asked for when the panel first shows without one.
    onVisibleChanged: if (visible && ai && styles && styles.length() === 0) ai.doGetAIGCStyleList("")

    function generate() {
        if (!ai || prompt.text.length === 0)
            return
        generating = true
        ai.doAIGCTxtGenerateImg({
            "prompt": prompt.text,
            "width": info && info.width > 0 ? info.width : 512,
            "height": info && info.height > 0 ? info.height : 512,
            "guidance_scale": info && info.guidanceScale > 0 ? info.guidanceScale : 7,
            "steps": info && info.steps > 0 ? info.steps : 20,
            "sampler": info && info.sampler.length > 0 ? info.sampler
                       : (ai.aiModeList.length > 0 ? ai.aiModeList[0] : "ddim"),
            "seed": -1,
            "negative_prompts": info ? info.negativePrompts : "",
            "style": panel.styleName,
            "generate_number": String(count.value)
        })
    }

    Connections {
        target: panel.ai
        ignoreUnknownSignals: true
        function onNotifyGenerateImgStop(progress) { panel.generating = false }
        function onAigcRandomNotifiUpParameter(kind) {
            if (kind !== panel.randomKind || !panel.info)
                return
            prompt.text = panel.info.prompt
            if (panel.info.style.length > 0)
                panel.styleName = panel.info.style
        }
    }

    UiLabel {
        Layout.fillWidth: true
        role: "title"
        text: Tr.s("IDS_MATERIAL_AI", "AI painting")
    }
    UiTextField {
        id: prompt
        objectName: "aiPrompt"
        Layout.fillWidth: true
        label: Tr.s("IDS_AIGC_PROMPT", "Describe the picture")
        Accessible.name: label
    }
    Flow {
        Layout.fillWidth: true
        spacing: Theme.gapS
        UiSpinBox {
            id: count
            objectName: "aiCount"
            label: Tr.s("IDS_AIGC_NUMBER", "Pictures")
            from: 1
            to: 4
            value: 1
            Accessible.name: label
        }
        UiButton {
            objectName: "aiRandom"
            kind: "flat"
            text: Tr.s("IDS_AIGC_RANDOM", "Random idea")
            Accessible.name: text
            enabled: panel.ai !== null
            onClicked: panel.ai.doGetAIGCRandom(panel.randomKind)
        }
    }
    UiLabel {
        Layout.fillWidth: true
        role: "caption"
        text: Tr.s("IDS_AIGC_STYLE", "Style")
    }
    // Until the first list of the default group has arrived: ask again.
    UiButton {
        objectName: "aiRefreshStyle"
        visible: panel.ai !== null && !panel.ai.bStyle
        kind: "flat"
        text: Tr.s("IDS_LABEL_REFRESH_STYLE", "refresh style")
        Accessible.name: text
        onClicked: panel.ai.doGetAIGCStyleList("")
    }
    ListView {
        id: styleList
        objectName: "aiStyleList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: Theme.h(120)
        visible: panel.ai !== null && panel.ai.bStyle
        clip: true
        spacing: Theme.gapS
        model: panel.styles
        delegate: Column {
            required property string type
            required property var list
            width: styleList.width
            spacing: Theme.px(4)
            UiLabel {
                width: parent.width
                role: "caption"
                text: type
            }
            Flow {
                width: parent.width
                spacing: Theme.px(4)
                Repeater {
                    model: list
                    delegate: UiButton {
                        required property var modelData
                        readonly property string styleText: modelData.name ? modelData.name : (modelData.ename || "")
                        kind: panel.styleName === modelData.name ? "primary" : "flat"
                        text: styleText
                        Accessible.name: styleText
                        onClicked: panel.styleName = modelData.name
                    }
                }
            }
        }
    }
    UiButton {
        objectName: "aiGenerate"
        Layout.fillWidth: true
        kind: "primary"
        text: Tr.s("IDS_AIGC_GENERATE", "Generate")
        Accessible.name: text
        enabled: panel.ai !== null && prompt.text.length > 0 && !panel.generating
        onClicked: panel.generate()
    }
    UiBusyOverlay {
        objectName: "aiGenerating"
        Layout.fillWidth: true
        Layout.preferredHeight: Theme.h(140)
        visible: panel.generating
        focus: panel.generating
    }
}
