import QtQuick 2.15
import Velmora.Ui 1.0

// A selected picture, SVG or math object becomes an animated image with its
// picture as the only costume (the window asks first).
Column {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null

    spacing: Theme.gapS

    UiButton {
        objectName: "convertAnimated"
        width: panel.width
        text: Tr.s("IDS_ANNIMATED_MAKER_CONVERT", "Convert Animated")
        enabled: panel.mainWindow !== null
        onClicked: panel.mainWindow.convertToAnimatedImage()
    }
    KvAnimatedTypePanel {
        objectName: "animatedTypeOfPicture"
        width: panel.width
    }
}
