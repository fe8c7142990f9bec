import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The layer mask panel: a mask that shows everything, one that follows the
// layer's own transparency, and, with online services, the main subject cut out.
UiDialog {
    id: dialog

    pageName: "KvObjLayerMask.qml"
    title: Tr.s("IDS_LABEL_ADD_MASK", "Add mask")
    cardWidth: 320
    cardHeight: 300
    showConfirm: false
    cancelText: Tr.s("IDS_BTN_CANCEL", "Cancel")

    readonly property var settings: typeof appSetting !== "undefined" ? appSetting : null
    readonly property bool online: !!settings && settings.isOnlineMode() && !!host && !(host.isPrivatization && host.isPrivatization())

    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiButton {
            objectName: "blankMaskButton"
            Layout.fillWidth: true
            text: Tr.s("IDS_LABEL_BLANK_MASK", "Blank mask")
            onClicked: if (dialog.host) dialog.host.createMask("blank", dialog.pageName)
        }
        UiButton {
            objectName: "homomorphicMaskButton"
            Layout.fillWidth: true
            text: Tr.s("IDS_LABEL_HOMOMORPHIC_MASK", "Homomorphic mask")
            onClicked: if (dialog.host) dialog.host.createMask("homomorphic", dialog.pageName)
        }
        UiButton {
            Layout.fillWidth: true
            visible: dialog.online
            text: Tr.s("IDS_LABEL_AI_MAIN_MASK", "AI main mask")
            onClicked: if (dialog.host) dialog.host.createMask("ai_main_body", dialog.pageName)
        }
    }
}
