import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A blend mode, shown from the window's blend-mode list and stored by name.
RowLayout {
    id: control
    property string lsKey: "blend_mode"
    property string label: Tr.s("IDS_LABEL_MIXED_MODE", "Blend mode:")
    // The layer's own blend modes (with pass-through for groups) instead of an effect's.
    property bool mixedOption: false
    readonly property alias box: box
    readonly property var window: typeof appMainWindow !== "undefined" ? appMainWindow : null
    signal edited(var changes)

    function lsLoad(values) {
        if (window && values[lsKey] !== undefined)
            box.currentIndex = Math.max(0, window.getblendmodeIndex(String(values[lsKey]), mixedOption))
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
        model: control.window ? control.window.getMixMode(control.mixedOption) : []
        textRole: "modelName"
        onActivated: function(index) {
            if (!control.window)
                return
            var changes = {}
            changes[control.lsKey] = control.window.getblendmodeText(index, control.mixedOption)
            control.edited(changes)
        }
    }
}
