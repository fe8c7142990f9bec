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

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.w(48)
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
        RowLayout {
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
                kind: "flat"
                text: Tr.s("IDS_HOME_START_EDIT", "Start editing")
                onClicked: home.editRequested()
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
                objectName: "recentRow" + index
                readonly property string filePath: model.path !== undefined ? String(model.path) : ""
                title: model.file !== undefined ? String(model.file) : ""
                subtitle: filePath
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
