import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The batch-processing page over the whole window: the pictures of the
// current folder, picked in order for a batch job, with the folder chooser,
// select all and clear. The job pages come with batch processing.
Rectangle {
    id: page

    objectName: "batchPage"
    color: Theme.colors.mainBg

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property int oldPageIndex: 0
    property int selectedCount: 0

    function exit() {
        if (!mainWindow)
            return
        mainWindow.batchProcessImageClear()
        mainWindow.setPageIndex(oldPageIndex)
        mainWindow.closeDialog("KvPageMoreMain.qml", {})
    }

    // Listed once the page counts as open, so that the list has no tile.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            if (!page.mainWindow)
                return
            page.mainWindow.batchProcessImageClear()
            page.mainWindow.notifyFolderChanged(page.mainWindow.curDirectory, true, "")
        }
    }

    Connections {
        target: page.mainWindow
        ignoreUnknownSignals: true
        function onSettingPageChanged(data) {
            if (PageData.value(data, "pageName") !== "KvPageMoreMain.qml")
                return
            var old = PageData.value(data, "oldPageIndex")
            if (old !== null)
                page.oldPageIndex = Number(old)
        }
        function onNotifySelectedImages(count) { page.selectedCount = count }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.pad
        spacing: Theme.gapM

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiLabel {
                role: "heading"
                text: Tr.s("IDS_MAIN_PAGE_BATCH", "Batch processing")
            }
            UiLabel {
                objectName: "batchFolderText"
                Layout.fillWidth: true
                role: "caption"
                elidesOnPurpose: true
                text: page.mainWindow ? page.mainWindow.curDirectory : ""
            }
            UiButton {
                objectName: "batchFolder"
                kind: "flat"
                text: "\u2026"
                toolTipText: Tr.s("IDS_EDIT_BROWSE", "Browse")
                Accessible.name: toolTipText
                onClicked: if (page.mainWindow) page.mainWindow.showFolderTree(0, 0, 0, 0, "batch")
            }
            UiLabel {
                objectName: "batchSelectedCount"
                text: Tr.s("IDS_BATCH_SELECTED", "Selected: %1").arg(page.selectedCount)
            }
            UiButton {
                objectName: "batchSelectAll"
                text: Tr.s("IDS_BATCH_SELECT_ALL", "Select all")
                onClicked: if (page.mainWindow) page.mainWindow.batchProcessSelectAll()
            }
            UiButton {
                objectName: "batchClear"
                text: Tr.s("IDS_BATCH_CLEAR", "Clear")
                onClicked: if (page.mainWindow) page.mainWindow.batchProcessImageClear()
            }
            UiButton {
                objectName: "batchExit"
                kind: "flat"
                text: "\u2715"
                toolTipText: Tr.s("IDS_BATCH_EXIT", "Close batch processing")
                Accessible.name: toolTipText
                onClicked: page.exit()
            }
        }

        KvPageMorePicView {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
