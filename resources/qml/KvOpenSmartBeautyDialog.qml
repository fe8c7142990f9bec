import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Smart beauty of the selected portrait. Each "Apply" sends the shown
// picture through one face service; the answers form a chain with Undo and
// Redo, and "confirm" puts the shown result on the picture as one step.
// The tool first shown comes with the page data ("strAppID"; 12 and up are
// make-up styles).
UiDialog {
    id: dialog

    pageName: "KvOpenSmartBeautyDialog.qml"
    title: Tr.s("IDS_SMART_BEAUTY_TITLE", "Smart Beauty")
    cardWidth: 900
    cardHeight: 600
    autoClose: false
    initialFocusItem: toolTab0

    readonly property int appID: parseInt(param("strAppID") || "0")
    // The results, oldest first; current is -1 back at the working picture.
    property var chain: []
    property int current: -1
    property bool waiting: false
    // The size of the working picture the window wrote; 0 when there is none to show.
    readonly property bool hasPicture: parseInt(param("image_size") || "0") > 0
    property int tool: appID >= 12 ? 4 : Math.max(0, Math.min(3, appID))
    readonly property var tools: [
        Tr.s("IDS_SMART_BEAUTY_RETOUCH", "Retouch skin"),
        Tr.s("IDS_SMART_BEAUTY_SLIM", "Slim face"),
        Tr.s("IDS_SMART_BEAUTY_BEAUTIFY", "Beautify"),
        Tr.s("IDS_SMART_BEAUTY_TIDY", "Tidy up"),
        Tr.s("IDS_SMART_BEAUTY_MAKEUP", "Make-up")
    ]

    function shown() { return current >= 0 ? chain[current] : "" }
    function moveTo(index) {
        current = index
        if (host)
            host.doUpSmartBeautyInitImage(shown())
    }
    function apply() {
        if (!host || waiting)
            return
        var origin = current < 0
        waiting = true
        if (tool === 0)
            host.doRetouchSkin(origin, Math.round(first.value), Math.round(second.value))
        else if (tool === 1)
            host.doLiquifyFace(origin, Math.round(first.value))
        else if (tool === 2)
            host.doFaceBeauty(origin, Math.round(first.value), Math.round(second.value), Math.round(third.value))
        else if (tool === 3)
            host.doFaceTidyup(origin, [Math.round(first.value), Math.round(second.value), Math.round(third.value)])
        else
            host.doFaceMakeup(origin, Math.max(0, appID - 12), Math.round(first.value), 0)
        // A request that has nothing to do is not sent and never answers.
        if (nothingToSend())
            waiting = false
    }
    function nothingToSend() {
        if (tool === 0)
            return Math.round(first.value) === 0 && Math.round(second.value) === 0
        if (tool === 1)
            return Math.round(first.value) === 0
        if (tool === 2)
            return Math.round(first.value) === 0 && Math.round(second.value) === 0 && Math.round(third.value) === 0
        return false
    }

    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onReplyRetouchSkin(nCode, strMsg, strUrl) {
            dialog.waiting = false
            if (nCode !== 0 || !strUrl)
                return
            var kept = dialog.chain.slice(0, dialog.current + 1)
            kept.push(strUrl)
            dialog.chain = kept
            dialog.current = kept.length - 1
        }
    }

    onConfirmRequested: {
        if (host && current >= 0)
            host.replaceObjectImage(shown())
        finish("confirm")
    }
    onCancelRequested: finish("cancel")

    RowLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        Image {
            objectName: "beautyPicture"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The picture takes the room the tools leave, not its own size.
            Layout.preferredWidth: Theme.w(360)
            Layout.preferredHeight: Theme.h(300)
            Layout.minimumWidth: Theme.w(240)
            Layout.minimumHeight: Theme.h(200)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: false
            source: !dialog.hasPicture && dialog.current < 0 ? ""
                    : "image://CodeImg/SmartBeauty?url=" + dialog.shown() + "&serial=" + dialog.current
                    + "." + dialog.chain.length

            UiBusyOverlay {
                anchors.fill: parent
                visible: dialog.waiting
            }
        }

        ColumnLayout {
            Layout.preferredWidth: Math.max(Theme.w(320), implicitWidth)
            Layout.fillHeight: true
            spacing: Theme.gapS

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.gapS
                Repeater {
                    model: dialog.tools
                    delegate: UiTabButton {
                        id: tab
                        objectName: "toolTab" + index
                        Layout.fillWidth: true
                        text: modelData
                        checked: dialog.tool === index
                        onClicked: dialog.tool = index
                        Component.onCompleted: if (index === 0) toolTab0 = tab
                    }
                }
            }
            UiValueSlider {
                id: first
                objectName: "firstValue"
                Layout.fillWidth: true
                label: [Tr.s("IDS_SMART_BEAUTY_SMOOTH", "Smooth"), Tr.s("IDS_SMART_BEAUTY_SLIM_DEGREE", "Slim"),
                        Tr.s("IDS_SMART_BEAUTY_SHARP", "Sharp"), Tr.s("IDS_SMART_BEAUTY_EYES", "Eyes"),
                        Tr.s("IDS_SMART_BEAUTY_STRENGTH", "Strength")][dialog.tool]
                from: 0
                to: 100
                value: 50
            }
            UiValueSlider {
                id: second
                objectName: "secondValue"
                Layout.fillWidth: true
                visible: dialog.tool === 0 || dialog.tool === 2 || dialog.tool === 3
                label: dialog.tool === 0 ? Tr.s("IDS_SMART_BEAUTY_WHITEN", "Whiten")
                                         : dialog.tool === 2 ? Tr.s("IDS_SMART_BEAUTY_SMOOTH", "Smooth")
                                                             : Tr.s("IDS_SMART_BEAUTY_NOSE", "Nose")
                from: 0
                to: 100
                value: 30
            }
            UiValueSlider {
                id: third
                objectName: "thirdValue"
                Layout.fillWidth: true
                visible: dialog.tool === 2 || dialog.tool === 3
                label: dialog.tool === 2 ? Tr.s("IDS_SMART_BEAUTY_WHITEN", "Whiten") : Tr.s("IDS_SMART_BEAUTY_MOUTH", "Mouth")
                from: 0
                to: 100
                value: 30
            }
            UiButton {
                objectName: "applyButton"
                Layout.fillWidth: true
                text: Tr.s("IDS_SMART_BEAUTY_APPLY", "Apply")
                enabled: !dialog.waiting
                onClicked: dialog.apply()
            }
            RowLayout {
                Layout.fillWidth: true
                UiButton {
                    objectName: "undoButton"
                    Layout.fillWidth: true
                    text: Tr.s("IDS_SMART_BEAUTY_UNDO", "Undo")
                    enabled: !dialog.waiting && dialog.current >= 0
                    onClicked: dialog.moveTo(dialog.current - 1)
                }
                UiButton {
                    objectName: "redoButton"
                    Layout.fillWidth: true
                    text: Tr.s("IDS_SMART_BEAUTY_REDO", "Redo")
                    enabled: !dialog.waiting && dialog.current + 1 < dialog.chain.length
                    onClicked: dialog.moveTo(dialog.current + 1)
                }
            }
            Item { Layout.fillHeight: true }
        }
    }

    property Item toolTab0: null
}
