import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The batch-processing page over the whole window: the pictures of the
// current folder, picked in order for a batch job, with the folder chooser,
// select all and clear; beside them the task pages, and below the bar of a
// running job with its Stop.
Rectangle {
    id: page

    objectName: "batchPage"
    color: Theme.colors.mainBg

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property int oldPageIndex: 0
    property int selectedCount: 0
    property real jobValue: 1
    property int jobTotal: 1
    readonly property bool jobRunning: jobValue < jobTotal
    // The task pages, each KvPageMoreBatch<name>.qml.
    readonly property var tasks: [
        { "name": "Transform", "text": Tr.s("IDS_BATCH_TRANSFORM", "Transform") },
        { "name": "Rotate", "text": Tr.s("IDS_LABEL_ROTATE", "Rotate") },
        { "name": "Zoom", "text": Tr.s("IDS_LABEL_SCALE", "Scale") },
        { "name": "Crop", "text": Tr.s("IDS_CROPPING", "Crop") },
        { "name": "Watermark", "text": Tr.s("IDS_LABEL_WATERMARK", "Watermark") },
        { "name": "Rename", "text": Tr.s("IDS_BATCH_RENAME", "Rename") },
        { "name": "Pdf", "text": Tr.s("IDS_BATCH_GEN_PDF", "Create PDF") },
        { "name": "Pdf2Png", "text": Tr.s("IDS_BATCH_PDF_TO_PNG", "PDF to pictures") },
        { "name": "Video", "text": Tr.s("IDS_BATCH_VIDEO", "Pictures to video") }
    ]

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
        function onUpdatePageMoreProgressBar(curValue, total) {
            page.jobValue = curValue
            page.jobTotal = total
        }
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
                objectName: "batchActions"
                text: Tr.s("IDS_LABEL_ACTION", "Action")
                onClicked: if (page.mainWindow) page.mainWindow.actionProcess({ cmd_type: "open_window" })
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

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.gapM

            KvPageMorePicView {
                Layout.fillWidth: true
                Layout.fillHeight: true
            }

            ColumnLayout {
                Layout.fillWidth: false
                Layout.preferredWidth: Math.min(Theme.w(520), page.width / 2)
                Layout.maximumWidth: Layout.preferredWidth
                Layout.fillHeight: true
                spacing: Theme.gapS

                Flow {
                    Layout.fillWidth: true
                    spacing: Theme.gapS
                    Repeater {
                        id: taskTabs
                        model: page.tasks
                        UiTabButton {
                            objectName: "batchTask" + modelData.name
                            text: modelData.text
                            checked: taskLoader.task === modelData.name
                            onClicked: taskLoader.task = modelData.name
                        }
                    }
                }
                Loader {
                    id: taskLoader
                    objectName: "batchTaskPage"
                    property string task: "Transform"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    source: "KvPageMoreBatch" + task + ".qml"
                }
            }
        }

        RowLayout {
            objectName: "batchProgress"
            Layout.fillWidth: true
            visible: page.jobRunning
            spacing: Theme.gapS
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.px(8)
                radius: height / 2
                color: Theme.colors.btnDisabled
                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, page.jobValue / Math.max(1, page.jobTotal)))
                    height: parent.height
                    radius: parent.radius
                    color: Theme.colors.btnPrimaryNormal
                }
            }
            UiLabel {
                objectName: "batchProgressText"
                text: Math.floor(page.jobValue) + " / " + page.jobTotal
            }
            UiButton {
                objectName: "batchStop"
                text: Tr.s("IDS_BATCH_STOP", "Stop")
                Accessible.name: text
                onClicked: if (page.mainWindow) page.mainWindow.batchProcessForceThreadEnd()
            }
        }
    }
}
