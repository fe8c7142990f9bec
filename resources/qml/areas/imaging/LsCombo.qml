import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A list of choices stored as the chosen position; with `stored` false it only
// chooses what the page shows.
RowLayout {
    id: control
    property string lsKey: ""
    property string label: ""
    property alias options: box.model
    property alias currentIndex: box.currentIndex
    property bool stored: true
    signal edited(var changes)

    function lsLoad(values) {
        var v = Number(values[lsKey])
        if (stored && isFinite(v))
            box.currentIndex = Math.max(0, Math.min(box.count - 1, v))
    }

    spacing: Theme.gapM
    UiLabel {
        text: control.label
        Layout.preferredWidth: Theme.w(120)
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        elide: Text.ElideNone
    }
    UiComboBox {
        id: box
        Accessible.name: control.label
        onActivated: function(index) {
            if (!control.stored)
                return
            var changes = {}
            changes[control.lsKey] = index
            control.edited(changes)
        }
    }
}
