import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A yes-or-no parameter.
RowLayout {
    id: control
    property string lsKey: ""
    property string label: ""
    property alias text: box.text
    signal edited(var changes)

    function lsLoad(values) { box.checked = values[lsKey] === true }

    spacing: Theme.gapM
    UiLabel {
        text: control.label
        Layout.preferredWidth: Theme.w(120)
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        elide: Text.ElideNone
    }
    UiCheckBox {
        id: box
        onToggled: {
            var changes = {}
            changes[control.lsKey] = checked
            control.edited(changes)
        }
    }
}
