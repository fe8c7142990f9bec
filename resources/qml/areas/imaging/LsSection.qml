import QtQuick 2.15
import Velmora.Ui 1.0

// A section title of an effect page.
UiLabel {
    font.bold: true
    Accessible.ignored: true
}
