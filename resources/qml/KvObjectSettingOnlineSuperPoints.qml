import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Online super resolution of the selected picture: the kind of picture and
// the enlargement. The service takes pictures from 32 × 32 up to
// 1920 × 1080; for one outside ("dealwith=true") the page says so and
// nothing can be sent.
UiDialog {
    id: dialog

    pageName: "KvObjectSettingOnlineSuperPoints.qml"
    title: Tr.s("IDS_SUPER_POINTS_TITLE", "Super Resolution")
    cardWidth: 520
    cardHeight: 420
    initialFocusItem: mode

    readonly property bool outside: param("dealwith") === "true"
    readonly property var modes: ["photo", "illustration"]
    readonly property var factors: [2, 4]
    confirmEnabled: !outside

    onConfirmRequested: {
        if (host)
            host.doSpecialEffectsCommonlyUsedTools(0, {
                "type": "OnlineSuperPoints",
                "mode": modes[mode.currentIndex],
                "times": factors[times.currentIndex]
            })
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiLabel {
            objectName: "pictureSize"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: Tr.s("IDS_SUPER_POINTS_PICTURE", "Picture: %1 × %2 pixels")
                      .arg(dialog.param("width") || 0).arg(dialog.param("height") || 0)
        }
        UiLabel {
            Layout.fillWidth: true
            text: Tr.s("IDS_SUPER_POINTS_MODE", "Picture kind")
            wrapMode: Text.WordWrap
        }
        UiComboBox {
            id: mode
            objectName: "mode"
            Layout.fillWidth: true
            enabled: !dialog.outside
            Accessible.name: Tr.s("IDS_SUPER_POINTS_MODE", "Picture kind")
            model: [Tr.s("IDS_SUPER_POINTS_PHOTO", "Photo"), Tr.s("IDS_SUPER_POINTS_ILLUSTRATION", "Illustration")]
        }
        UiLabel {
            Layout.fillWidth: true
            text: Tr.s("IDS_SUPER_POINTS_TIMES", "Enlargement")
            wrapMode: Text.WordWrap
        }
        UiComboBox {
            id: times
            objectName: "times"
            Layout.fillWidth: true
            enabled: !dialog.outside
            Accessible.name: Tr.s("IDS_SUPER_POINTS_TIMES", "Enlargement")
            model: ["2 ×", "4 ×"]
        }
        UiLabel {
            objectName: "outsideNote"
            Layout.fillWidth: true
            visible: dialog.outside
            wrapMode: Text.WordWrap
            text: Tr.s("IDS_SUPER_POINTS_OUTSIDE",
                       "Only pictures from 32 × 32 to 1920 × 1080 pixels can be sent.")
        }
        Item { Layout.fillHeight: true }
    }
}
