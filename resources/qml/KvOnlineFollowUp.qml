import QtQuick 2.15
import Velmora.Ui 1.0

// What follows when a picture an online feature asked for has been opened: the
// feature takes over on it. Each step waits until the load has finished.
Item {
    id: followUp

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    // The last step taken, for the record of what ran: "binarization",
    // "ai_main_body", "ai_sky_seg", "super_points" or "smart_beauty".
    property string lastStep: ""

    visible: false

    Connections {
        target: followUp.mainWindow
        ignoreUnknownSignals: true
        // The seal's black and white: its settings page on the new picture.
        function onNotifyShowBinarization() {
            Qt.callLater(function() {
                followUp.lastStep = "binarization"
                followUp.mainWindow.showDialog("KvBinarizationSetting.qml", "", true, 0, 0,
                                               followUp.mainWindow.width, followUp.mainWindow.height, true)
            })
        }
        // The figure cut out, or the sky found: the online mask of the picture.
        function onNotifyShowOnlineCutout(appType) {
            Qt.callLater(function() {
                followUp.lastStep = appType === "SplitTheSky" ? "ai_sky_seg" : "ai_main_body"
                followUp.mainWindow.createMask(followUp.lastStep, "")
            })
        }
        // The start-up action that asked for super resolution opens its page
        // itself once the picture is in; a second page would ask twice.
        function onNotifyShowOnlineSuperPoints() {
            Qt.callLater(function() { followUp.lastStep = "super_points" })
        }
        // Smart beauty works on the picture just opened (selected as it comes in).
        function onNotifyShowSmartBeauty() {
            Qt.callLater(function() {
                followUp.lastStep = "smart_beauty"
                followUp.mainWindow.doOpenSmartBeautyWindow(0)
            })
        }
    }
}
