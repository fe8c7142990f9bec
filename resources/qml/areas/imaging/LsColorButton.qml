import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A colour parameter: the button shows the colour and opens the colour picker
// under `pickKey`; the picker's cancel puts back the colour it started from.
UiColorSwatch {
    id: control
    property string lsKey: ""
    property string pickKey: ""
    property string colourText: "#000000" // colour data
    property string recorded: colourText
    readonly property var window: typeof appMainWindow !== "undefined" ? appMainWindow : null
    signal edited(var changes)

    function lsLoad(values) {
        if (values[lsKey] !== undefined)
            colourText = String(values[lsKey])
    }

    color: colourText
    label: Tr.s("IDS_ART_TEXT_COLOR", "COLOR") + " " + colourText
    onClicked: {
        recorded = colourText
        if (window)
            window.showColorSelectionDialogQml(pickKey, "optype=color&opkey=" + pickKey + "&opColor=" + colourText, false)
    }

    Connections {
        target: control.window
        ignoreUnknownSignals: true
        function onNotifyPsdStyleColorChanged(opKey, colour, alpha, action) {
            if (opKey !== control.pickKey)
                return
            control.colourText = action === "cancel" ? control.recorded : colour
            var changes = {}
            changes[control.lsKey] = control.colourText
            control.edited(changes)
        }
    }
}
