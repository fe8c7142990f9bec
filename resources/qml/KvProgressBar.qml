import QtQuick 2.15
import Velmora.Ui 1.0

// Busy page of the image worker's short operations; closed by the window.
UiBusyOverlay {
}
