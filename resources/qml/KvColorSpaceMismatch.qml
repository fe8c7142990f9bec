import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Asked when an opened file's profile is not the working space of its colour
// mode: keep the file's profile, convert to the working space, or drop it.
UiDialog {
    id: dialog

    pageName: "KvColorSpaceMismatch.qml"
    title: Tr.s("IDS_COLORSPACE_DIALOG_TITLE", "File not match")
    cardWidth: 400
    cardHeight: 290
    autoClose: false
    dragMode: "card"

    readonly property var control: typeof colorspaceControl !== "undefined" ? colorspaceControl : null
    property string fileName: ""
    property string colorMode: "RGB"
    property string srcIccName: ""
    property string dstIccName: ""
    property int choice: 0

    onPageDataArrived: {
        fileName = param("fileName") || ""
        colorMode = param("colorMode") || "RGB"
        srcIccName = param("srcIccName") || ""
        dstIccName = param("dstIccName") || ""
        choice = control ? control.getDialodDefaltButtonMode(colorMode, "mismatch") : 0
    }
    onConfirmRequested: {
        if (control)
            control.setMismatchValue(choice)
        accept()
    }
    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiLabel {
            objectName: "question"
            Layout.fillWidth: true
            // The card keeps its own width; long names are cut, not the card widened.
            Layout.preferredWidth: Theme.w(360)
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: Tr.s("IDS_COLORSPACE_DIALOG_TIP1", "The file") + " \"" + dialog.fileName + "\" "
                  + Tr.s("IDS_COLORSPACE_DIALOG_TIP2", "has an embedded profile that is not the")
                  + " " + dialog.colorMode + " " + Tr.s("IDS_COLORSPACE_DIALOG_TIP3", "working space.")
        }
        UiLabel {
            objectName: "embeddedName"
            Layout.fillWidth: true
            Layout.preferredWidth: Theme.w(360)
            elidesOnPurpose: true
            text: Tr.s("IDS_COLORSPACE_DIALOG_TIP4", "Embedded profile") + ": " + dialog.srcIccName
        }
        UiLabel {
            objectName: "workingName"
            Layout.fillWidth: true
            Layout.preferredWidth: Theme.w(360)
            elidesOnPurpose: true
            text: Tr.s("IDS_SETUP_WORK_SPACE", "Working space") + ": " + dialog.dstIccName
        }
        UiRadioButton {
            objectName: "useEmbedded"
            Layout.fillWidth: true
            text: Tr.s("IDS_COLORSPACE_DIALOG_TIP5", "Use the embedded profile")
            checked: dialog.choice === 0
            onToggled: if (checked) dialog.choice = 0
        }
        UiRadioButton {
            objectName: "convertToWorking"
            Layout.fillWidth: true
            text: Tr.s("IDS_COLORSPACE_DIALOG_TIP6", "Convert to the working space")
            checked: dialog.choice === 1
            onToggled: if (checked) dialog.choice = 1
        }
        UiRadioButton {
            objectName: "discardProfile"
            Layout.fillWidth: true
            text: Tr.s("IDS_COLORSPACE_DIALOG_TIP7", "Discard the profile (no colour management)")
            checked: dialog.choice === 2
            onToggled: if (checked) dialog.choice = 2
        }
    }
}
