import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The picture browser's panel at the right edge: the pictures of the current
// folder three a row (cell 0 opens a file), the folder chooser, and the
// commands on the picture the viewer beside it shows: previous, next, delete,
// edit, background. The window lists the folder; the panel follows its steps.
UiPanel {
    id: panel

    objectName: "browsePanel"
    title: Tr.s("IDS_MAIN_PAGE_BROWSE", "Browse pictures")

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var photos: typeof photoListModel !== "undefined" ? photoListModel : null
    property int oldPageIndex: 0
    property int currentIndex: -1
    property string currentFile: ""
    property bool darkBackground: true

    function pictureAt(row) {
        return photos && row >= 0 && row < photos.length() ? String(photos.get(row, "image_url") || "") : ""
    }
    function choose(row) {
        var url = pictureAt(row)
        if (!mainWindow || url === "")
            return
        mainWindow.doBrowseImage(url, row)
        currentIndex = row
        currentFile = url
    }
    function exit() {
        if (!mainWindow)
            return
        mainWindow.setPageIndex(oldPageIndex)
        mainWindow.closeDialog("KvBrowseCtrl.qml", {})
    }
    function deleteCurrent() {
        if (!mainWindow || currentFile === "" || currentFile === "null")
            return
        var question = Tr.s("IDS_BROWSER_DELETE_Q1", "Are you sure to delete file[") + currentFile
                       + Tr.s("IDS_BROWSER_DELETE_Q2", "]?")
        if (mainWindow.showMessage(Tr.s("IDS_BROWSER_DELETE_TITLE", "Message"), question, "YESNO", "QUESTION") !== 0)
            return
        mainWindow.deleteImageFile(currentFile, currentIndex)
    }
    function editCurrent() {
        if (!mainWindow || currentFile === "" || currentFile === "null")
            return
        mainWindow.setPuzzleOrBrowseEdit(true)
        var ok = mainWindow.editImageFile(currentFile, false, "")
        mainWindow.setPuzzleOrBrowseEdit(false)
        mainWindow.setBrowseEditSuccess(ok)
        if (ok && mainWindow.getEditIccOpen())
            mainWindow.closeDialog("KvBrowseCtrl.qml", {})
    }

    Component.onCompleted: {
        if (!mainWindow)
            return
        // The first picture shows once the folder is listed.
        mainWindow.setBrowseSource("local")
        mainWindow.setBrowseOpen(true)
        mainWindow.notifyFolderChanged(mainWindow.curDirectory, true, "")
    }

    Connections {
        target: panel.mainWindow
        ignoreUnknownSignals: true
        function onSettingPageChanged(data) {
            if (PageData.value(data, "pageName") !== "KvBrowseCtrl.qml")
                return
            var old = PageData.value(data, "oldPageIndex")
            if (old !== null)
                panel.oldPageIndex = Number(old)
        }
        function onBrowseImageOrder(source, index, count) {
            panel.currentIndex = index
            if (index < 0)
                panel.currentFile = ""
        }
        function onSetCurBrowserImageFileName(fileName) { panel.currentFile = fileName }
        function onBrowserBtnNext() { panel.mainWindow.forwardImage() }
        function onBrowserBtnPre() { panel.mainWindow.backImage() }
        function onNotifyBrowseOrPuzzleClose() { panel.exit() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiLabel {
                objectName: "browseFolderText"
                Layout.fillWidth: true
                role: "caption"
                elidesOnPurpose: true
                text: panel.mainWindow ? panel.mainWindow.curDirectory : ""
            }
            UiButton {
                objectName: "browseFolder"
                kind: "flat"
                text: "\u2026"
                toolTipText: Tr.s("IDS_EDIT_BROWSE", "Browse")
                Accessible.name: toolTipText
                onClicked: if (panel.mainWindow) panel.mainWindow.showFolderTree(0, 0, 0, 0, "browse")
            }
            UiButton {
                objectName: "browseExit"
                kind: "flat"
                text: "\u2715"
                toolTipText: Tr.s("IDS_BROWSER_EXIT", "Close the browser")
                Accessible.name: toolTipText
                onClicked: panel.exit()
            }
        }

        GridView {
            id: grid
            objectName: "browseGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            cellWidth: Math.floor(width / 3)
            cellHeight: cellWidth
            model: panel.photos
            currentIndex: panel.currentIndex
            onContentYChanged: {
                if (panel.mainWindow && contentHeight > height)
                    panel.mainWindow.setCurListPosition(contentY / Math.max(1, contentHeight - height))
            }

            delegate: Item {
                id: tile
                required property int index
                required property var image_url
                required property var thumb_url
                required property var name
                readonly property bool opener: String(image_url || "") === ""
                objectName: opener ? "browseOpenFile" : "browsePicture_" + index
                width: grid.cellWidth
                height: grid.cellHeight

                Rectangle {
                    anchors.fill: parent
                    anchors.margins: Theme.px(2)
                    radius: Theme.radius
                    color: Theme.colors.moreDarkBg
                    border.width: tile.index === panel.currentIndex ? Theme.focusWidth : Theme.px(1)
                    border.color: tile.index === panel.currentIndex ? Theme.colors.primaryBd : Theme.colors.mainBd
                }
                Image {
                    anchors.fill: parent
                    anchors.margins: Theme.gapS
                    visible: !tile.opener
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    source: tile.opener ? "" : String(tile.thumb_url || "")
                }
                UiLabel {
                    anchors.fill: parent
                    anchors.margins: Theme.gapS
                    visible: tile.opener
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elidesOnPurpose: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: Tr.s("IDS_FILE_OPEN_FILE", "open file")
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        if (!panel.mainWindow)
                            return
                        if (tile.opener)
                            panel.mainWindow.openDocument("")
                        else
                            panel.choose(tile.index)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiButton {
                objectName: "browsePrevious"
                Layout.fillWidth: true
                text: "\u25c0"
                toolTipText: Tr.s("IDS_BROWSER_PREVIOUS", "Previous picture")
                Accessible.name: toolTipText
                onClicked: if (panel.mainWindow) panel.mainWindow.backImage()
            }
            UiButton {
                objectName: "browseNext"
                Layout.fillWidth: true
                text: "\u25b6"
                toolTipText: Tr.s("IDS_BROWSER_NEXT", "Next picture")
                Accessible.name: toolTipText
                onClicked: if (panel.mainWindow) panel.mainWindow.forwardImage()
            }
            UiButton {
                objectName: "browseBackground"
                Layout.fillWidth: true
                text: "\u25d0"
                toolTipText: Tr.s("IDS_BROWSER_BACKGROUND", "Background")
                Accessible.name: toolTipText
                onClicked: {
                    panel.darkBackground = !panel.darkBackground
                    if (panel.mainWindow)
                        panel.mainWindow.changeBrowserBgColor(panel.darkBackground ? "#1B1B1B" : "#FFFFFF")
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiButton {
                objectName: "browseDelete"
                Layout.fillWidth: true
                enabled: panel.currentFile !== "" && panel.currentFile !== "null"
                text: Tr.s("IDS_BROWSER_DELETE", "Delete")
                onClicked: panel.deleteCurrent()
            }
            UiButton {
                objectName: "browseEdit"
                Layout.fillWidth: true
                kind: "primary"
                enabled: panel.currentFile !== "" && panel.currentFile !== "null"
                text: Tr.s("IDS_BROWSER_EDIT", "Edit")
                onClicked: panel.editCurrent()
            }
        }
    }
}
