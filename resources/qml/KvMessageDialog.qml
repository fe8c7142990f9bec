import QtQuick 2.15
import Velmora.Ui 1.0

// The window's QML message page (info, warning, toast and yes/no questions).
UiMessageBox {
}
