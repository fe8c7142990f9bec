import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The blur and sharpen entries of the effect list with their values: more
// blur and Gaussian blur (radius), unsharp mask (radius, amount, threshold),
// edge sharpen (radius) and more sharpen (percent). The entry's thumbnail
// stands beside the picture as the current values make it; every change
// previews on the canvas, OK keeps it, Cancel takes it back.
// Page data: eid (e-d-1, e-d-2, e-e-1, e-e-2, e-e-3), imgWidth, imgHeight.
UiDialog {
    id: dialog

    pageName: "KvObjectBlurPreview.qml"
    title: kind.title
    cardWidth: 560
    cardHeight: 460
    autoClose: false
    initialFocusItem: first.slider

    property string eid: "e-d-1"
    property int imgWidth: 0
    property int imgHeight: 0
    property bool loaded: false
    property int serial: 0

    readonly property var kinds: ({
        "e-d-1": { effect: "Image_Effect_blurmore", title: Tr.s("IDS_EFFECT_BLUR_MORE", "More blur"),
                   thumb: "radius=2" },
        "e-d-2": { effect: "Image_Effect_gaussianblur", title: Tr.s("IDS_EFFECT_GAUSSIAN_BLUR", "Gaussian blur"),
                   thumb: "radius=2" },
        "e-e-1": { effect: "Image_Effect_USMsharpen", title: Tr.s("IDS_EFFECT_USM_SHARPEN", "Unsharp mask"),
                   thumb: "radius=50&amount=1&threshold=0" },
        "e-e-2": { effect: "Image_Effect_Edgesharpen", title: Tr.s("IDS_EFFECT_EDGE_SHARPEN", "Edge sharpen"),
                   thumb: "radius=1" },
        "e-e-3": { effect: "Image_Effect_Moresharpen", title: Tr.s("IDS_EFFECT_MORE_SHARPEN", "More sharpen"),
                   thumb: "percent=50" }
    })
    readonly property var kind: kinds[eid] !== undefined ? kinds[eid] : kinds["e-d-1"]
    readonly property bool blur: eid === "e-d-1" || eid === "e-d-2"

    function num(v) { return String(Number(Number(v).toFixed(3))) }
    // The values as the thumbnail address writes them.
    function values() {
        if (blur)
            return "radius=" + Math.round(first.value)
        if (eid === "e-e-1")
            return "radius=" + Math.round(first.value) + "&amount=" + num(second.value) + "&threshold="
                    + Math.round(third.value)
        if (eid === "e-e-2")
            return "radius=" + num(first.value)
        return "percent=" + Math.round(first.value)
    }
    // The middle of the picture, at most 400 pixels square.
    function area() {
        var w = Math.min(400, Math.max(1, imgWidth)), h = Math.min(400, Math.max(1, imgHeight))
        return "startx=" + Math.max(0, Math.floor((imgWidth - w) / 2)) + "&starty="
                + Math.max(0, Math.floor((imgHeight - h) / 2)) + "&prvwidth=" + w + "&prvheight=" + h
    }
    function send(action, owner) {
        if (!owner)
            return
        if (blur)
            owner.doImageEffect(kind.effect, Math.round(first.value), action)
        else if (eid === "e-e-1")
            owner.doImageUSMsharpen(Math.round(first.value), second.value, Math.round(third.value), action)
        else if (eid === "e-e-2")
            owner.doImageEdgesharpen(first.value, action)
        else
            owner.doImageMoresharpen(Math.round(first.value), action)
    }
    function update() {
        if (!loaded)
            return
        serial += 1
        send("preview", host)
    }
    function finishWith(action) {
        var owner = host
        if (action === "confirm")
            accept()
        else
            reject()
        send(action, owner)
    }

    onPageDataArrived: {
        var id = param("eid")
        eid = kinds[id] !== undefined ? id : "e-d-1"
        imgWidth = Math.max(0, parseInt(param("imgWidth")) || 0)
        imgHeight = Math.max(0, parseInt(param("imgHeight")) || 0)
        first.value = first.resetValue
        second.value = second.resetValue
        third.value = third.resetValue
        loaded = true
        update()
    }
    onPreview: update()
    onConfirmRequested: finishWith("confirm")
    onCancelRequested: finishWith("cancel")

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Theme.gapL
            Repeater {
                model: 2
                delegate: Image {
                    objectName: index === 0 ? "entryThumbnail" : "regionPreview"
                    Layout.preferredWidth: Theme.w(200)
                    Layout.preferredHeight: Theme.h(160)
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    cache: false
                    source: !dialog.loaded || !dialog.host || dialog.host.selectObjCount <= 0 ? ""
                            : index === 0
                              ? "image://CodeImg/effect?effectid=" + dialog.kind.effect + "&thumbnail=true&"
                                + dialog.kind.thumb
                              : "image://CodeImg/effect?effectid=" + dialog.kind.effect + "&thumbnail=false&"
                                + dialog.area() + "&" + dialog.values() + "&random=" + dialog.serial
                }
            }
        }
        UiValueSlider {
            id: first
            objectName: "firstValue"
            Layout.fillWidth: true
            label: dialog.eid === "e-e-3" ? Tr.s("IDS_MODEL_EFFECT_PERCENT", "Percent")
                                          : Tr.s("IDS_MODEL_EFFECT_RADIUS", "Radius")
            from: dialog.eid === "e-e-2" ? 0.1 : 1
            to: dialog.blur ? 100 : dialog.eid === "e-e-1" ? 250 : dialog.eid === "e-e-2" ? 10 : 500
            stepSize: dialog.eid === "e-e-2" ? 0.1 : 1
            decimals: dialog.eid === "e-e-2" ? 1 : 0
            resetValue: dialog.blur ? 2 : dialog.eid === "e-e-1" ? 50 : dialog.eid === "e-e-2" ? 1 : 50
            onMoved: dialog.requestPreview()
        }
        UiValueSlider {
            id: second
            objectName: "amount"
            visible: dialog.eid === "e-e-1"
            Layout.fillWidth: true
            label: Tr.s("IDS_MODEL_EFFECT_AMOUNT", "Amount")
            from: 0.1
            to: 5
            stepSize: 0.1
            decimals: 1
            resetValue: 1
            onMoved: dialog.requestPreview()
        }
        UiValueSlider {
            id: third
            objectName: "threshold"
            visible: dialog.eid === "e-e-1"
            Layout.fillWidth: true
            label: Tr.s("IDS_MODEL_EFFECT_THRESHOLD", "Threshold")
            from: 0
            to: 255
            resetValue: 0
            onMoved: dialog.requestPreview()
        }
        Item { Layout.fillHeight: true }
    }
}
