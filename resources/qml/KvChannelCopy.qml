import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// "copy channel": the source name, the destination name (64 characters at
// most), the target document among those of the same size, and "Opposite"
// (the copy inverted).
UiDialog {
    id: dialog

    pageName: "KvChannelCopy.qml"
    title: Tr.s("IDS_LABEL_COPY_CHANNEL", "copy channel")
    cardWidth: 360
    cardHeight: 250
    autoClose: false
    confirmEnabled: !!ctl && targets.count > 0

    readonly property var ctl: typeof channelUIControl !== "undefined" ? channelUIControl : null

    onPageDataArrived: {
        var source = param("oriChannelName")
        sourceName.text = source === null ? "" : String(source)
        var proposed = param("dstChannelName")
        destination.text = proposed === null ? "" : String(proposed)
        targets.model = ctl ? ctl.getCopyChannelDstFiles() : []
        targets.currentIndex = ctl ? ctl.getCopyChannelCurIndex() : 0
    }
    onConfirmRequested: {
        if (ctl)
            ctl.confirmCopyChannel(destination.text, targets.currentIndex, opposite.checked)
        accept()
    }
    onCancelRequested: reject()

    GridLayout {
        anchors.fill: parent
        columns: 2
        columnSpacing: Theme.gapM
        rowSpacing: Theme.gapS

        UiLabel { text: Tr.s("IDS_FILE_COPY", "copy") }
        UiLabel { id: sourceName; objectName: "sourceName"; Layout.fillWidth: true; elide: Text.ElideRight }
        UiLabel { text: Tr.s("IDS_COPY_CHANNEL_TIP", "to") }
        UiTextField {
            id: destination
            objectName: "destinationName"
            Accessible.name: Tr.s("IDS_COPY_CHANNEL_TIP", "to")
            Layout.fillWidth: true
            maximumLength: 64
        }
        UiLabel { text: Tr.s("IDS_COPY_CHANNEL_TIP2", "target file") }
        UiComboBox {
            id: targets
            objectName: "targetFile"
            Accessible.name: Tr.s("IDS_COPY_CHANNEL_TIP2", "target file")
            Layout.fillWidth: true
        }
        UiLabel { text: " " }
        UiCheckBox { id: opposite; objectName: "opposite"; text: Tr.s("IDS_LABLE_OPPOSITE", "Opposite") }
    }
}
