import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import com.kestrova.CKVAnimatedPreview 1.0

// The costumes written as an animated GIF: a preview stepped by hand or
// played, the picture's size and the play's length, the file name and folder,
// and whether a colour of the pictures becomes transparent.
UiDialog {
    id: dialog

    pageName: "KvExportPortrait.qml"
    title: Tr.s("IDS_EXPORT_PORTRAIT", "Export GIF")
    cardWidth: 560
    cardHeight: 600
    autoClose: false
    confirmText: Tr.s("IDS_EXPORT", "Export")
    confirmEnabled: fileName.text.trim().length > 0 && folder.text.trim().length > 0

    readonly property var costumes: typeof animatedController !== "undefined" ? animatedController : null
    readonly property var info: costumes ? costumes.getExportPortraitInfo() : ({})
    property int index: 0

    onConfirmRequested: {
        if (!costumes)
            return
        costumes.portraitExport({ "filename": fileName.text.trim(), "destDir": folder.text.trim(), "type": "GIF",
                                  "noSet": !keyColour.checked, "color": colour.text.trim() })
    }
    onCancelRequested: reject()

    Timer {
        id: stepper
        interval: Math.max(1, dialog.info.interval || 100)
        repeat: true
        onTriggered: {
            var next = dialog.costumes.previewNext(dialog.index)
            if (next < 0)
                stop()
            else
                dialog.index = next
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.colors.moreDarkBg
            radius: Theme.radius
            CKVAnimatedPreview {
                objectName: "portraitExportPreview"
                anchors.fill: parent
                anchors.margins: Theme.gapS
                portraitIndex: dialog.index
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiButton {
                text: Tr.s("IDS_VP_PREV_ONE", "Previous")
                onClicked: dialog.index = Math.max(0, dialog.costumes.previewPrev(dialog.index))
            }
            UiButton {
                objectName: "portraitExportPlay"
                text: stepper.running ? Tr.s("IDS_EXPORT_GIF_PAUSE", "Pause") : Tr.s("IDS_EXPORT_GIF_PLAY", "Play")
                onClicked: stepper.running ? stepper.stop() : stepper.start()
            }
            UiButton {
                text: Tr.s("IDS_VP_NEXT_ONE", "Next")
                onClicked: dialog.index = Math.max(0, dialog.costumes.previewNext(dialog.index))
            }
            Item { Layout.fillWidth: true }
            UiLabel {
                objectName: "portraitExportInfo"
                role: "caption"
                text: Tr.s("IDS_EXPORT_GIF_FILE_RESOLUTION", "Size") + " " + (dialog.info.resolution || "") + "   "
                      + Tr.s("IDS_EXPORT_GIF_FILE_DURATION", "Length") + " " + (dialog.info.duration || "")
            }
        }
        UiTextField {
            id: fileName
            objectName: "portraitFileName"
            Layout.fillWidth: true
            label: Tr.s("IDS_EXPORT_GIF_FILE_NAME", "File name")
            text: "costumes"
            refusedCharacters: "/\\:*?\"<>|"
        }
        UiTextField {
            id: folder
            objectName: "portraitFolder"
            Layout.fillWidth: true
            label: Tr.s("IDS_EXPORT_GIF_FILE_TO", "Folder")
            text: dialog.host ? dialog.host.curDirectory : ""
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiSwitch {
                id: keyColour
                objectName: "portraitKeyColour"
                text: Tr.s("IDS_EXPORT_GIF_SET_COLOR", "Transparent colour")
            }
            UiTextField {
                id: colour
                objectName: "portraitColour"
                Layout.fillWidth: true
                enabled: keyColour.checked
                label: Tr.s("IDS_EXPORT_GIF_BGCOLOR", "Colour")
                text: "#ffffff"
            }
        }
    }
}
