import QtQuick 2.15
import Velmora.Ui 1.0

// The settings page of a selected animated image: its kind for the block
// programs, its play settings and, while no costume is being edited, its
// costumes.
Column {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var ctl: typeof animatedController !== "undefined" ? animatedController : null
    readonly property bool programming: !!mainWindow && mainWindow.isEnableVisualProgramming
    readonly property bool editing: !!ctl && ctl.isVPEditing

    spacing: Theme.gapM

    UiLabel {
        width: panel.width
        role: "caption"
        text: Tr.s("IDS_ANIMATEDIMAGE_TITLE", "Animated image")
    }
    KvAnimatedTypePanel {
        objectName: "animatedType"
        width: panel.width
        visible: panel.programming && !panel.editing
    }
    KvAnimatedPlaySettingVP {
        objectName: "animatedPlaySettingVP"
        width: panel.width
        visible: panel.programming
    }
    KvAnimatedPlaySetting {
        objectName: "animatedPlaySetting"
        width: panel.width
        visible: !panel.programming
    }
    KvAnimatedPortraitPanelVP {
        objectName: "animatedPortraitPanelVP"
        width: panel.width
        visible: panel.programming && !panel.editing
    }
}
