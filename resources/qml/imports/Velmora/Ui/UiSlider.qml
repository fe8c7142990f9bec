import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC

// A labelled slider with its value shown beside it. moved() comes while the
// user drags or steps it, never for a value set by the page.
RowLayout {
    id: root

    property string label: ""
    property alias from: slider.from
    property alias to: slider.to
    property alias stepSize: slider.stepSize
    property alias value: slider.value
    property int decimals: 0
    readonly property alias slider: slider

    signal moved(real value)

    spacing: Theme.gapM

    UiLabel {
        text: root.label
        Layout.preferredWidth: Theme.w(110)
        elide: Text.ElideRight
    }
    QQC.Slider {
        id: slider
        Layout.fillWidth: true
        snapMode: QQC.Slider.SnapAlways
        stepSize: 1
        activeFocusOnTab: true
        Accessible.name: root.label
        onMoved: root.moved(value)
    }
    UiLabel {
        text: Number(slider.value).toFixed(root.decimals)
        horizontalAlignment: Text.AlignRight
        Layout.preferredWidth: Theme.w(48)
    }
}
