import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Radio buttons for one parameter, stored as the chosen position.
RowLayout {
    id: control
    property string lsKey: ""
    property string label: ""
    property var options: []
    property int current: 0
    signal edited(var changes)

    function lsLoad(values) {
        var v = Number(values[lsKey])
        if (isFinite(v))
            current = v
    }

    spacing: Theme.gapM
    UiLabel {
        text: control.label
        Layout.preferredWidth: Theme.w(120)
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        elide: Text.ElideNone
    }
    Repeater {
        model: control.options
        UiRadioButton {
            text: modelData
            checked: control.current === index
            onClicked: {
                control.current = index
                var changes = {}
                changes[control.lsKey] = index
                control.edited(changes)
            }
        }
    }
}
