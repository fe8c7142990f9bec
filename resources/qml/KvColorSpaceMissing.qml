import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Asked when an opened file has no profile: leave it, give it the working
// space, or give it a profile picked from the list.
UiDialog {
    id: dialog

    pageName: "KvColorSpaceMissing.qml"
    title: Tr.s("IDS_COLORSPACE_DIALOG_TITLE2", "File missing")
    cardWidth: 400
    cardHeight: 290
    autoClose: false
    dragMode: "card"

    readonly property var control: typeof colorspaceControl !== "undefined" ? colorspaceControl : null
    property string fileName: ""
    property string colorMode: "RGB"
    property string dstIccName: ""
    property int choice: 2

    onPageDataArrived: {
        fileName = param("fileName") || ""
        colorMode = param("colorMode") || "RGB"
        dstIccName = param("dstIccName") || ""
        profiles.model = control ? control.getColorspaceNameList(colorMode) : []
        profiles.currentIndex = control ? control.getModelCurrentIndex(colorMode) : -1
        var preset = control ? control.getDialodDefaltButtonMode(colorMode, "missing") : 2
        choice = preset === 1 || preset === 3 ? preset : 2
    }
    onConfirmRequested: {
        if (control)
            control.setMissingValue(choice, profiles.currentText)
        accept()
    }
    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiLabel {
            objectName: "question"
            Layout.fillWidth: true
            Layout.preferredWidth: Theme.w(360)
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            text: Tr.s("IDS_COLORSPACE_DIALOG_TIP1", "The file") + " \"" + dialog.fileName + "\" "
                  + Tr.s("IDS_COLORSPACE_DIALOG_TIP8", "has no embedded profile.")
        }
        UiLabel {
            objectName: "workingName"
            Layout.fillWidth: true
            Layout.preferredWidth: Theme.w(360)
            elidesOnPurpose: true
            text: Tr.s("IDS_SETUP_WORK_SPACE", "Working space") + ": " + dialog.dstIccName
        }
        UiRadioButton {
            objectName: "leaveAsIs"
            Layout.fillWidth: true
            text: Tr.s("IDS_COLORSPACE_DIALOG_TIP9", "Leave as is (no colour management)")
            checked: dialog.choice === 2
            onToggled: if (checked) dialog.choice = 2
        }
        UiRadioButton {
            objectName: "useWorking"
            Layout.fillWidth: true
            text: Tr.s("IDS_COLORSPACE_DIALOG_TIP10", "Assign the working space")
            checked: dialog.choice === 1
            onToggled: if (checked) dialog.choice = 1
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiRadioButton {
                objectName: "assignChosen"
                text: Tr.s("IDS_COLORSPACE_DIALOG_TIP11", "Assign profile") + ":"
                checked: dialog.choice === 3
                onToggled: if (checked) dialog.choice = 3
            }
            KvProfileComboBox {
                id: profiles
                objectName: "profileBox"
                Layout.fillWidth: true
                Layout.minimumWidth: Theme.w(120)
                Accessible.name: Tr.s("IDS_COLORSPACE_DIALOG_TIP11", "Assign profile")
                onActivated: dialog.choice = 3
            }
        }
    }
}
