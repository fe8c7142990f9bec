import QtQuick 2.15
import Velmora.Ui 1.0

// A combo of profile names. Profile descriptions can be long: the shown name
// gives up its end to the room the page has, the list shows them whole.
UiComboBox {
    id: control

    contentItem: UiLabel {
        text: control.displayText
        elidesOnPurpose: true
        color: control.enabled ? control.palette.text : Theme.colors.disabledText
    }
}
