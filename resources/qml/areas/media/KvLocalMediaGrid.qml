import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The files of a local sound or video folder, three a row, behind the list's
// leading rows (drawn as fixed buttons). The window lists the folder it is
// asked for (`notifyFolderChanged`) into the model; a row's file is previewed
// (sounds) or inserted into the page.
ColumnLayout {
    id: page

    // "audio" or "video".
    property string kind: "audio"
    property var listModel: null
    // The leading rows' texts and what they do, in row order.
    property var leadingTexts: []
    signal leadingChosen(int row)
    // Sounds are previewed; videos only inserted.
    property bool canPreview: kind === "audio"

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property int leading: leadingTexts.length

    function listFolder() {
        if (mainWindow)
            mainWindow.notifyFolderChanged(mainWindow.curDirectory, true, kind)
    }
    function insert(url, name) {
        if (!mainWindow || url === "")
            return
        if (kind === "audio")
            mainWindow.doInsertSoundFile(url, name, false)
        else
            mainWindow.doInsertVideoFile(url, name)
    }
    function preview(url, idx, playing) {
        if (!mainWindow || url === "")
            return
        if (playing)
            mainWindow.doSetPlayStatus(false)
        else
            mainWindow.playSoundMaterial(url, idx)
    }

    spacing: Theme.gapS

    Component.onCompleted: if (visible) listFolder()
    onVisibleChanged: if (visible) listFolder()

    Connections {
        target: page.mainWindow
        ignoreUnknownSignals: true
        function onSetCurBrowserImageFileNameList() { if (page.visible) page.listFolder() }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.gapS
        UiLabel {
            objectName: "folderText"
            Layout.fillWidth: true
            role: "caption"
            elidesOnPurpose: true
            text: page.mainWindow ? page.mainWindow.curDirectory : ""
        }
        UiButton {
            objectName: "browseFolder"
            kind: "flat"
            text: "\u2026"
            toolTipText: Tr.s("IDS_FILE_BROWSE_FOLDER", "Choose a folder")
            Accessible.name: toolTipText
            onClicked: if (page.mainWindow) page.mainWindow.chooseMediaFolder(page.kind)
        }
        UiButton {
            objectName: "refreshFolder"
            kind: "flat"
            text: "\u21bb"
            toolTipText: Tr.s("IDS_FILE_REFRESH", "Refresh")
            Accessible.name: toolTipText
            onClicked: if (page.mainWindow) page.mainWindow.batchProcessChangeFilter(page.kind)
        }
    }

    GridView {
        id: grid
        objectName: "mediaGrid"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: cellHeight
        clip: true
        reuseItems: true
        cellWidth: Math.floor(width / 3)
        cellHeight: Theme.target * 2 + Theme.fontBody * 2 + Theme.gapS * 2
        model: page.listModel

        delegate: Item {
            id: tile
            required property int index
            required property var sname
            required property var content
            required property var url
            required property var playstate
            required property var idx
            readonly property bool fixed: index < page.leading
            readonly property bool playing: playstate === true

            objectName: (fixed ? "leading_" : "file_") + index
            width: grid.cellWidth
            height: grid.cellHeight

            Rectangle {
                anchors.fill: parent
                anchors.margins: Theme.px(2)
                radius: Theme.radius
                color: Theme.colors.moreDarkBg
                border.width: tile.playing ? Theme.focusWidth : Theme.px(1)
                border.color: tile.playing ? Theme.colors.primaryBd : Theme.colors.mainBd
            }

            UiButton {
                id: fixedButton
                visible: tile.fixed
                anchors.fill: parent
                anchors.margins: Theme.gapS
                kind: "flat"
                text: tile.fixed ? page.leadingTexts[tile.index] : ""
                // Two lines where one does not hold the text.
                contentItem: UiLabel {
                    text: fixedButton.text
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elidesOnPurpose: true
                    horizontalAlignment: Text.AlignHCenter
                }
                onClicked: page.leadingChosen(tile.index)
            }

            ColumnLayout {
                visible: !tile.fixed
                anchors.fill: parent
                anchors.margins: Theme.gapS
                spacing: 0
                UiLabel {
                    Layout.fillWidth: true
                    elidesOnPurpose: true
                    text: tile.sname !== undefined ? String(tile.sname) : ""
                }
                UiLabel {
                    Layout.fillWidth: true
                    role: "caption"
                    elidesOnPurpose: true
                    text: tile.content ? String(tile.content) : ""
                }
                RowLayout {
                    spacing: Theme.gapS
                    UiButton {
                        objectName: "preview"
                        visible: page.canPreview
                        kind: tile.playing ? "primary" : "flat"
                        text: tile.playing ? "\u25a0" : "\u25b6"
                        toolTipText: tile.playing ? Tr.s("IDS_SOUNDOBJ_STOP", "Stop") : Tr.s("IDS_SOUNDOBJ_PLAY", "Play")
                        Accessible.name: toolTipText + " " + (tile.sname || "")
                        onClicked: page.preview(String(tile.url || ""), Number(tile.idx || 0), tile.playing)
                    }
                    UiButton {
                        objectName: "insert"
                        kind: "flat"
                        text: "+"
                        toolTipText: Tr.s("IDS_MATERIAL_INSERT", "Insert")
                        Accessible.name: toolTipText + " " + (tile.sname || "")
                        onClicked: page.insert(String(tile.url || ""), String(tile.sname || ""))
                    }
                }
            }
        }
    }
}
