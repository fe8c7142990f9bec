import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Frosted glass: scatters the picture's pixels by a degree. Moving the degree
// previews on the picture; the page closes itself before OK or Cancel is
// applied, so the picture shows without it.
UiDialog {
    id: dialog

    pageName: "KvObjectFrostedGlass.qml"
    title: Tr.s("IDS_EFFECT_FROSTED_GLASS", "Frosted glass")
    cardWidth: 520
    cardHeight: 240
    autoClose: false
    initialFocusItem: degree.slider

    readonly property int defaultDegree: 3
    // The spread radius of a degree: odd, 1 for degree 1.
    function spreadOf(d) { return (Math.round(d) - 1) * 2 + 1 }

    function finishWith(action) {
        var radius = spreadOf(degree.value)
        var owner = host
        if (action === "confirm")
            accept()
        else
            reject()
        if (owner)
            owner.doImageEffectForSpreadImage(radius, action)
    }

    onPreview: if (host) host.doImageEffectForSpreadImage(spreadOf(degree.value), "preview")
    onConfirmRequested: finishWith("confirm")
    onCancelRequested: finishWith("cancel")
    onPageDataArrived: degree.value = defaultDegree

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiValueSlider {
            id: degree
            objectName: "degree"
            Layout.fillWidth: true
            label: Tr.s("IDS_EFFECT_DEGREE", "Degree")
            from: 1
            to: 10
            value: dialog.defaultDegree
            resetValue: dialog.defaultDegree
            onMoved: dialog.requestPreview()
        }
        Item { Layout.fillHeight: true }
    }
}
