import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The channel panel: the current page's channels ("channelModel"), one
// KvChannelItem each, spot-colour and alpha rows dragged to reorder, and the
// buttons below (more options, channel to selection, selection to channel,
// new channel, delete) where the "alpha_spot_channel" function is on.
ColumnLayout {
    id: panel

    readonly property var ctl: typeof channelUIControl !== "undefined" ? channelUIControl : null
    readonly property var channels: typeof channelModel !== "undefined" ? channelModel : null
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property bool withButtons: !!mainWindow && mainWindow.isSupportFunction("alpha_spot_channel")
    readonly property alias count: list.count
    // Bumped whenever the rows change: the colour thumbnails load again.
    property int serial: 0
    property int dragFrom: -1
    property int dropAt: -1
    property real dropLineY: -1

    objectName: "channelPanel"
    spacing: Theme.gapS

    function targetAt(sceneY) {
        const local = list.mapFromItem(null, 0, sceneY).y + list.contentY
        const hovered = list.indexAt(Theme.gapS, local)
        if (hovered < 0)
            return local > 0 ? list.count : 0
        const item = list.itemAtIndex(hovered)
        const upper = item ? local - item.y < item.height / 2 : true
        return upper ? hovered : hovered + 1
    }

    Connections {
        target: panel.channels
        ignoreUnknownSignals: true
        function onDataChanged() { panel.serial++ }
        function onRowsInserted() { panel.serial++ }
        function onModelReset() { panel.serial++ }
    }
    Connections {
        target: panel.ctl
        ignoreUnknownSignals: true
        function onUpdateListViewPos(mode, selectIndex) {
            if (mode === "alphaChannel")
                list.positionViewAtIndex(Math.max(0, selectIndex - 1), ListView.End)
            else if (mode === "mergeSpotChannel")
                list.positionViewAtIndex(selectIndex, ListView.Beginning)
        }
    }

    ListView {
        id: list
        objectName: "channelList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        interactive: panel.dragFrom < 0
        model: panel.channels
        delegate: KvChannelItem {
            width: list.width
            ctl: panel.ctl
            mainWindow: panel.mainWindow
            colourThumb: "image://CodeImg/channelColor?no=" + (index - 1) + "&serial=" + panel.serial
            onDragStarted: function(from, y) { panel.dragFrom = from }
            onDragMoved: function(y) {
                panel.dropAt = panel.targetAt(y)
                const item = list.itemAtIndex(Math.min(panel.dropAt, list.count - 1))
                const kind = item ? item.channel_type : -1
                panel.dropLineY = (kind === 2 || kind === 3 || panel.dropAt >= list.count) && item
                        ? (panel.dropAt >= list.count ? item.y + item.height : item.y) - list.contentY : -1
            }
            onDragEnded: {
                if (panel.ctl && panel.dragFrom >= 0 && panel.dropAt >= 0)
                    panel.ctl.moveChannel(panel.dragFrom, panel.dropAt)
                panel.dragFrom = -1
                panel.dropAt = -1
                panel.dropLineY = -1
            }
        }
        Rectangle {
            visible: panel.dropLineY >= 0
            y: panel.dropLineY - 1
            width: list.width
            height: 2
            color: Theme.colors.primaryBd
        }
    }

    RowLayout {
        objectName: "channelButtons"
        visible: panel.withButtons
        Layout.fillWidth: true
        spacing: 0

        Repeater {
            model: [
                { name: "more", key: "IDS_LABEL_MORE_OPTIONS", text: "more options", glyph: "\u2026", on: "" },
                { name: "toSelection", key: "IDS_LABEL_CREATE_SELECTION", text: "create selection", glyph: "\u25CC",
                  on: "createSelectionEnable" },
                { name: "fromSelection", key: "IDS_LABEL_SELECTION_TO_CHANNEL", text: "save the selection as a channel",
                  glyph: "\u25D8", on: "createChannelEnable" },
                { name: "add", key: "IDS_LABEL_ADD_CHANNEL", text: "add channel", glyph: "+", on: "createChannelEnable" },
                { name: "delete", key: "IDS_LABEL_DELETE_CHANNEL", text: "delete channel", glyph: "\u2715",
                  on: "deleteEnable" }
            ]
            delegate: UiButton {
                readonly property bool usable: !!panel.ctl && (modelData.on === "" || panel.ctl[modelData.on] === true)
                objectName: "channelButton_" + modelData.name
                Layout.preferredWidth: Theme.target
                leftPadding: 0
                rightPadding: 0
                kind: "flat"
                text: modelData.glyph
                toolTipText: Tr.s(modelData.key, modelData.text)
                Accessible.name: Tr.s(modelData.key, modelData.text)
                opacity: usable ? 1 : 0.6
                onClicked: {
                    if (!usable)
                        return
                    const c = panel.ctl
                    if (modelData.name === "more")
                        c.moreOptions()
                    else if (modelData.name === "toSelection")
                        c.channelToSelection()
                    else if (modelData.name === "fromSelection")
                        c.selectionToChannel()
                    else if (modelData.name === "add")
                        c.addChannel({ "channel_name": "", "channel_type": 3, "channel_show": true,
                                       "channel_selected": true, "color_indicate": c.getCreateIndicate(),
                                       "channel_color": c.getCreateColor(),
                                       "channel_transparent": c.getCreateTransRecord() })
                    else if (modelData.name === "delete")
                        c.deleteChannel()
                }
            }
        }
    }
}
