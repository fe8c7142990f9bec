import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The start page of the window: a welcome and the recent projects.
Item {
    id: home

    signal editRequested()

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null

    // Files dropped on the page open as documents.
    DropArea {
        anchors.fill: parent
        onDropped: {
            if (!home.mainWindow || !drop.hasUrls)
                return
            for (var i = 0; i < drop.urls.length; ++i)
                home.mainWindow.openExternalDocumentImpl(String(drop.urls[i]), false)
            drop.acceptProposedAction()
        }
    }

    readonly property var records: typeof fileRecordsModel !== "undefined" ? fileRecordsModel : null
    // Only records that were read are shown; "none yet" only when reading found none.
    readonly property bool recordsLoaded: typeof urSaveTaskScheduler !== "undefined" && urSaveTaskScheduler !== null
                                          && urSaveTaskScheduler.recordsLoaded
    // The full records list carries each row's thumbnail URL; its rows are
    // those of `records` in the same order (newest first).
    readonly property var recordsMore: typeof urSaveTaskScheduler !== "undefined" && urSaveTaskScheduler !== null
                                       ? urSaveTaskScheduler.getRecordsMoreModel() : null
    // Advanced on every change of the full list, so that the rows read their
    // thumbnail URLs again.
    property int thumbsRevision: 0

    function thumbnailUrl(row, path) {
        if (!home.recordsMore || row < 0 || row >= home.recordsMore.length())
            return ""
        // Only thumbnails already made are asked for.
        if (String(home.recordsMore.get(row, "path")) !== path || !urSaveTaskScheduler.hasThumbnail(path))
            return ""
        return String(home.recordsMore.get(row, "url"))
    }

    Connections {
        target: home.recordsMore
        ignoreUnknownSignals: true
        function onDataChanged() { home.thumbsRevision++ }
        function onRowsInserted() { home.thumbsRevision++ }
        function onRowsRemoved() { home.thumbsRevision++ }
        function onRowsMoved() { home.thumbsRevision++ }
        function onModelReset() { home.thumbsRevision++ }
    }
    // Thumbnails are made on a worker thread, shortly after the list changed.
    Timer {
        id: thumbsTimer
        interval: 200
        onTriggered: if (home.recordsLoaded) urSaveTaskScheduler.doLoadThumb()
    }
    Connections {
        target: home.records
        ignoreUnknownSignals: true
        function onRowsInserted() { thumbsTimer.restart() }
        function onModelReset() { thumbsTimer.restart() }
    }
    onRecordsLoadedChanged: thumbsTimer.restart()
    Component.onCompleted: thumbsTimer.restart()

    // The page's left column: the partner platform's home view, when it is
    // shown, fills the window right of it (from 354 design pixels on).
    ColumnLayout {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: Theme.w(48)
        width: Math.max(0, Math.min(parent.width - 2 * Theme.w(48), Theme.w(354) - Theme.w(48) - Theme.gapM))
        spacing: Theme.gapL

        UiLabel {
            Layout.fillWidth: true
            role: "heading"
            text: Tr.s("IDS_HOME_WELCOME", "Welcome")
        }
        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            wrapMode: Text.WordWrap
            text: Tr.s("IDS_HOME_INTRO", "Paint, edit pictures, build pages and program them in blocks.")
        }
        Flow {
            Layout.fillWidth: true
            spacing: Theme.gapM
            UiButton {
                objectName: "newButton"
                kind: "primary"
                text: Tr.s("IDS_FILE_NEW", "New")
                onClicked: if (home.mainWindow) home.mainWindow.doMenuNewDocument("")
            }
            UiButton {
                objectName: "openButton"
                text: Tr.s("IDS_FILE_OPEN_MENU", "Open\u2026")
                onClicked: if (home.mainWindow) home.mainWindow.openDocument("")
            }
            UiButton {
                objectName: "startEditButton"
                kind: "flat"
                text: Tr.s("IDS_HOME_START_EDIT", "Start editing")
                onClicked: home.editRequested()
            }
            UiButton {
                objectName: "collageButton"
                kind: "flat"
                visible: typeof appSetting !== "undefined" && appSetting !== null && appSetting.enablePuzzle
                text: Tr.s("IDS_MAIN_PAGE_PUZZLE", "Collage")
                onClicked: if (home.mainWindow) home.mainWindow.doPuzzle("smart")
            }
            UiButton {
                objectName: "batchButton"
                kind: "flat"
                text: Tr.s("IDS_MAIN_PAGE_BATCH", "Batch processing")
                onClicked: if (home.mainWindow) home.mainWindow.more("")
            }
        }

        UiLabel {
            Layout.fillWidth: true
            Layout.topMargin: Theme.gapL
            role: "title"
            visible: home.recordsLoaded
            text: Tr.s("IDS_HOME_RECENT", "Recent projects")
        }
        ListView {
            id: recentList
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            visible: home.recordsLoaded
            model: home.records
            // A row's "file" role is the file's name, "path" its full path: open by the path.
            delegate: UiListDelegate {
                id: recentRow
                objectName: "recentRow" + index
                readonly property string filePath: model.path !== undefined ? String(model.path) : ""
                title: model.file !== undefined ? String(model.file) : ""
                subtitle: filePath
                readonly property string thumbnail: home.thumbsRevision >= 0 ? home.thumbnailUrl(index, filePath) : ""
                // The thumbnail sets the row's height; taking it from the row's
                // own layout loops while the layout is being replaced.
                implicitHeight: Math.max(Theme.target, Theme.px(56) + topPadding + bottomPadding)

                contentItem: RowLayout {
                    spacing: Theme.gapM

                    Item {
                        Layout.preferredWidth: Theme.px(56)
                        Layout.preferredHeight: Theme.px(56)
                        Image {
                            objectName: "recentThumbnail"
                            anchors.fill: parent
                            asynchronous: true
                            cache: false
                            fillMode: Image.PreserveAspectFit
                            sourceSize: Qt.size(Theme.px(112), Theme.px(112))
                            source: recentRow.thumbnail
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        UiLabel {
                            Layout.fillWidth: true
                            text: recentRow.title
                        }
                        UiLabel {
                            Layout.fillWidth: true
                            role: "caption"
                            elide: Text.ElideMiddle
                            text: recentRow.subtitle
                        }
                    }
                }
                onActivated: {
                    if (home.mainWindow && filePath !== "" && home.mainWindow.checkUpdateFileRecords(filePath))
                        home.mainWindow.openDocument(filePath)
                }
            }

            UiLabel {
                anchors.top: parent.top
                visible: recentList.count === 0
                role: "caption"
                text: Tr.s("IDS_HOME_NO_RECENT", "No recent projects yet.")
            }
        }
    }
}
