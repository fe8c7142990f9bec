import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The window's title bar: the program's name, the main pages, the open
// documents and the window buttons (the window has no system frame).
Rectangle {
    id: bar

    property int pageIndex: 0
    signal pageRequested(int index)

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var costumes: typeof animatedController !== "undefined" ? animatedController : null
    readonly property bool costumeEditing: costumes !== null && costumes.isVPEditing

    // A button's tool tip: its words and the shortcut of its command, if any.
    // Bound with the button's hover, it is read again each time the pointer
    // comes: the shortcut table loads after the bar and the user may change it.
    function tip(text, command, hovered) {
        return text + (mainWindow && command ? mainWindow.getShortCutKeyData(command) : "")
    }
    readonly property var documents: typeof documentListModel !== "undefined" ? documentListModel : null
    property int documentCount: documents ? documents.length() : 0

    Connections {
        target: bar.documents
        function onRowsInserted() { bar.documentCount = bar.documents.length() }
        function onRowsRemoved() { bar.documentCount = bar.documents.length() }
        function onModelReset() { bar.documentCount = bar.documents.length() }
    }

    color: Theme.colors.darkBg

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.gapL
        spacing: Theme.gapM

        UiLabel {
            role: "title"
            text: Tr.s("LANG_APP_NAME", "velmoracode")
            Accessible.role: Accessible.StaticText
        }

        // The file commands and the recently used files, in a menu under the bar.
        UiButton {
            objectName: "fileMenuButton"
            Layout.alignment: Qt.AlignVCenter
            kind: "flat"
            text: Tr.s("IDS_MENU_FILE", "File")
            toolTipText: text
            Accessible.name: text
            onClicked: if (bar.mainWindow) bar.mainWindow.showFileMenu()
        }

        // The page's geometry: canvas size and turns, crop, and the warps where offered.
        Repeater {
            model: [
                { key: "canvas", text: Tr.s("IDS_IMAGE_ADJUST_CANVAS_SIZE", "Canvas size") },
                { key: "crop", text: Tr.s("IDS_IMAGE_CUT_CANVAS", "Crop") },
                { key: "warp", text: Tr.s("IDS_WARP", "Warp") },
                { key: "control_warp", text: Tr.s("IDS_CONTROL_WARP", "control warp") }
            ]
            delegate: UiButton {
                objectName: modelData.key + "PanelButton"
                Layout.alignment: Qt.AlignVCenter
                kind: "flat"
                text: modelData.text
                toolTipText: text
                // Each panel changes the current document's page.
                enabled: bar.documentCount > 0
                visible: modelData.key.indexOf("warp") < 0
                         || (bar.mainWindow !== null && (bar.mainWindow.isSupportFunction(modelData.key)
                                                         || (modelData.key === "warp"
                                                             && bar.mainWindow.isSupportFunction("newFreeWarp"))))
                Accessible.name: text
                onClicked: if (bar.mainWindow) bar.mainWindow.openGeometryPanel(modelData.key)
            }
        }

        QQC.ButtonGroup {
            id: pages
            exclusive: true
        }

        Repeater {
            model: [
                { "index": 0, "text": Tr.s("IDS_MAIN_PAGE_HOME", "Home") },
                { "index": 1, "text": Tr.s("IDS_MAIN_PAGE_EDIT", "Edit") },
                { "index": 2, "text": Tr.s("IDS_MAIN_PAGE_PUZZLE", "Collage") },
                { "index": 3, "text": Tr.s("IDS_MAIN_PAGE_BROWSE_SHORT", "Browse") }
            ]
            delegate: UiTabButton {
                required property var modelData
                Layout.fillHeight: true
                objectName: "mainPage_" + modelData.index
                text: modelData.text
                // The collage is offered where the installation enables it.
                visible: modelData.index !== 2
                         || (typeof appSetting !== "undefined" && appSetting !== null && appSetting.enablePuzzle)
                checked: bar.pageIndex === modelData.index
                QQC.ButtonGroup.group: pages
                onClicked: bar.pageRequested(modelData.index)
            }
        }

        ListView {
            id: documentTabs
            objectName: "documentTabs"
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: ListView.Horizontal
            clip: true
            model: bar.documents
            spacing: Theme.gapS
            currentIndex: -1
            Connections {
                target: bar.mainWindow
                ignoreUnknownSignals: true
                function onCurrentDocumentChanged(index) { documentTabs.currentIndex = index }
                // The File menu's close entry closes the selected tab's document.
                function onNotifyCloseCurProject() {
                    if (documentTabs.currentIndex >= 0)
                        bar.mainWindow.closeDocument(documentTabs.currentIndex, false)
                }
            }
            // Each tab: restore mark, name, colour tag and the unsaved mark, with a close button.
            delegate: Rectangle {
                id: tab
                objectName: "documentTab"
                height: documentTabs.height
                width: tabRow.implicitWidth + Theme.gapM
                color: index === documentTabs.currentIndex ? Theme.colors.mainBg : "transparent"
                radius: Theme.radius
                MouseArea {
                    id: tabArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: if (bar.mainWindow) bar.mainWindow.switchDocument(index)
                }
                readonly property string toolTipText: tabName.text
                QQC.ToolTip.visible: tabArea.containsMouse && toolTipText.length > 0
                QQC.ToolTip.text: toolTipText
                QQC.ToolTip.delay: Theme.toolTipDelay
                Row {
                    id: tabRow
                    anchors.verticalCenter: parent.verticalCenter
                    x: Theme.gapS
                    spacing: Theme.gapS
                    UiLabel {
                        id: tabName
                        anchors.verticalCenter: parent.verticalCenter
                        // A long name gives way so that a tab always fits the strip
                        // (the tool tip shows it whole).
                        width: Math.min(implicitWidth, Math.max(Theme.w(60), documentTabs.width - closeTab.width
                                                                            - 2 * Theme.gapS - Theme.gapM))
                        elide: Text.ElideMiddle
                        text: (model.restore !== undefined ? String(model.restore) : "")
                              + (model.name !== undefined ? String(model.name) : "")
                              + (model.colorspace === 1 ? "(CMYK)" : "(RGB)")
                              + (model.modify !== undefined ? String(model.modify) : "")
                    }
                    UiButton {
                        id: closeTab
                        objectName: "closeTabButton"
                        anchors.verticalCenter: parent.verticalCenter
                        kind: "flat"
                        height: documentTabs.height * 0.7
                        implicitHeight: height
                        topPadding: 0
                        bottomPadding: 0
                        text: "\u2715"
                        toolTipText: Tr.s("IDS_CLOSE_DOCUMENT", "Close")
                        Accessible.name: toolTipText
                        onClicked: if (bar.mainWindow) bar.mainWindow.closeDocument(index, false)
                    }
                }
            }
        }

        // A costume open for editing goes back to its animated image, or is left.
        Row {
            Layout.fillHeight: true
            visible: bar.pageIndex === 1 && bar.costumeEditing
            UiButton {
                objectName: "costumeCancelButton"
                height: parent.height
                kind: "flat"
                text: Tr.s("IDS_VP_CANCEL_EDIT", "Cancel editing")
                Accessible.name: text
                onClicked: {
                    if (bar.mainWindow && bar.mainWindow.closeDocument(documentTabs.currentIndex, false) !== 1)
                        bar.costumes.resetEdit()
                }
            }
            UiButton {
                objectName: "costumeSaveButton"
                height: parent.height
                kind: "flat"
                text: Tr.s("IDS_VP_SAVE_RETURN", "Save and return")
                Accessible.name: text
                onClicked: bar.costumes.savePortraitAndExit(documentTabs.currentIndex)
            }
        }

        // Saving and export of the current document.
        Row {
            Layout.fillHeight: true
            visible: bar.pageIndex === 1 && !bar.costumeEditing
            UiButton {
                objectName: "saveButton"
                height: parent.height
                kind: "flat"
                text: Tr.s("IDS_FILE_SAVE", "Save")
                toolTipText: bar.tip(text, "FUNC_SAVE", hovered)
                Accessible.name: text
                onClicked: if (bar.mainWindow) bar.mainWindow.doSaveDocument()
            }
            UiButton {
                objectName: "saveAsButton"
                height: parent.height
                kind: "flat"
                text: Tr.s("IDS_FILE_SAVE_AS", "Save as")
                toolTipText: bar.tip(text, "FUNC_SAVE_AS_FILE", hovered)
                Accessible.name: text
                onClicked: if (bar.mainWindow) bar.mainWindow.doSaveAsDocument()
            }
            UiButton {
                objectName: "exportButton"
                height: parent.height
                kind: "flat"
                text: Tr.s("IDS_FILE_EXPORT", "Export")
                toolTipText: text
                Accessible.name: text
                onClicked: if (bar.mainWindow) bar.mainWindow.exportDocument()
            }
        }

        // The online service's AI creation centre (behind the login).
        UiButton {
            objectName: "aigcCreatorCenterButton"
            Layout.fillHeight: true
            kind: "flat"
            readonly property var frontend: typeof frontendController !== "undefined" ? frontendController : null
            // The open documents' tabs come first: near the window's least
            // width the bar leaves them this button's room.
            visible: frontend !== null && bar.width >= 1700
            text: "AI"
            toolTipText: Tr.s("IDS_AIGC_CREATOR_CENTER_TIP", "The AI creation centre")
            Accessible.name: Tr.s("IDS_AIGC_CREATOR_CENTER", "AI creation")
            onClicked: frontend.showAigcCreatorCenterDialog()
        }

        // The back end's current activity: its picture, opening the activity page.
        UiButton {
            id: activityButton
            objectName: "activityButton"
            Layout.fillHeight: true
            kind: "flat"
            readonly property var frontend: typeof frontendController !== "undefined" ? frontendController : null
            visible: frontend !== null && frontend.activitieIcon !== ""
            toolTipText: Tr.s("IDS_ACTIVITY", "Activity")
            Accessible.name: toolTipText
            onClicked: frontend.showCorvathActivitieDialog()
            Image {
                anchors.fill: parent
                anchors.margins: Theme.gapS
                source: activityButton.frontend ? activityButton.frontend.activitieIcon : ""
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }
        }

        // Phone transfer: the pairing code, sending and the received files.
        UiButton {
            objectName: "phoneTransferButton"
            Layout.fillHeight: true
            kind: "flat"
            // A mark, not words: the bar leaves the open documents' tabs little room.
            text: "\u21c5"
            toolTipText: Tr.s("IDS_PHONE_TRANSFER", "Phone transfer")
            Accessible.name: toolTipText
            onClicked: if (bar.mainWindow) bar.mainWindow.doShowDialog("KvPhoneTransfer.qml", "", false, 0, 0, 0, 0, true)
        }

        // The account: log in, or the user's name with a mark while unread
        // messages wait; the messages open from it.
        UiButton {
            id: accountButton
            objectName: "accountButton"
            Layout.fillHeight: true
            kind: "flat"
            readonly property var app: typeof appInstance !== "undefined" ? appInstance : null
            readonly property bool logined: !!app && app.userLogined
            property bool unread: false
            text: (logined ? app.loginUserName : Tr.s("IDS_LOGIN", "Log in")) + (logined && unread ? "  \u25cf" : "")
            toolTipText: logined ? Tr.s("IDS_USER_MESSAGE_TITLE", "Messages") : Tr.s("IDS_LOGIN", "Log in")
            Accessible.name: logined ? app.loginUserName : toolTipText
            Accessible.description: logined && unread ? Tr.s("IDS_USER_MESSAGE_UNREAD", "Unread messages") : ""
            onClicked: {
                if (!bar.mainWindow || !app)
                    return
                if (logined)
                    bar.mainWindow.showMessageInfo()
                else
                    bar.mainWindow.doShowDialog("KvLoginDlg.qml", "", true, 0, 0, 0, 0, true)
            }
            Connections {
                target: accountButton.app
                function onUpdateUserMessageStatus(bMsgNotRead) { accountButton.unread = bMsgNotRead }
                function onUserLoginedChanged() {
                    if (!accountButton.app.userLogined)
                        accountButton.unread = false
                    else
                        accountButton.app.getUserMessageList(0)
                }
            }
        }

        Row {
            Layout.fillHeight: true

            UiButton {
                height: parent.height
                kind: "flat"
                text: "\u2013"
                toolTipText: Tr.s("IDS_WINDOW_MINIMIZE", "Minimize")
                Accessible.name: toolTipText
                onClicked: if (bar.mainWindow) bar.mainWindow.miniWindow()
            }
            UiButton {
                objectName: "maximizeButton"
                height: parent.height
                kind: "flat"
                readonly property bool maximized: bar.mainWindow ? bar.mainWindow.isBeMaximized : true
                text: maximized ? "\u2750" : "\u25a1"
                toolTipText: maximized ? Tr.s("IDS_WINDOW_RESTORE", "Restore") : Tr.s("IDS_WINDOW_MAXIMIZE", "Maximize")
                Accessible.name: toolTipText
                onClicked: if (bar.mainWindow) bar.mainWindow.normalWindow()
            }
            UiButton {
                height: parent.height
                kind: "flat"
                text: "\u2715"
                toolTipText: Tr.s("IDS_EDIT_CLOSE", "close")
                Accessible.name: toolTipText
                onClicked: if (bar.mainWindow) bar.mainWindow.quitWindow()
            }
        }
    }
}
