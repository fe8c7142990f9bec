import QtQuick 2.15
import Velmora.Ui 1.0

// Progress of the window's long operations; kept alive between uses.
UiProgressPage {
}
