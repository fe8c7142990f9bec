import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// One real-time AI result over the window: save it, insert it, show it on
// the projection screen or make a share poster of it (the full-size picture
// is fetched first), and step through the page's results.
Rectangle {
    id: page

    readonly property string pageName: "KvAIGCImagePreview.qml"
    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var rtai: typeof ZoRTAIController !== "undefined" ? ZoRTAIController : null
    readonly property var scheduler: typeof pcAITaskScheduler !== "undefined" ? pcAITaskScheduler : null
    readonly property var results: typeof RTAIGCListModel !== "undefined" ? RTAIGCListModel : null
    property int index: results ? results.length() - 1 : -1
    property var row: results && index >= 0 && index < results.length() ? results.get(index) : ({})
    property bool waiting: false
    property string poster: ""
    property string note: ""

    color: "#C0000000"

    function close() { if (host) host.closeDialog(pageName, {}) }
    function act(action) {
        if (!scheduler || !row.uuid)
            return
        note = ""
        if (action === "shareposter") {
            waiting = true
            poster = ""
        }
        scheduler.fetchExtrasAIGCImage(row.uuid, action, false)
    }

    Connections {
        target: page.host
        ignoreUnknownSignals: true
        function onSettingPageChanged(data) {
            if (PageData.value(data, "pageName") !== page.pageName)
                return
            var wanted = parseInt(PageData.value(data, "index"))
            if (!isNaN(wanted))
                page.index = wanted
        }
    }
    Connections {
        target: page.rtai
        ignoreUnknownSignals: true
        function onNotifySuccessUserSharePoster(posterPath) {
            page.waiting = false
            page.poster = posterPath
        }
        function onNotifyFailedUserShare() {
            page.waiting = false
            page.note = Tr.s("IDS_AIGC_POSTER_FAILED", "The poster could not be made.")
        }
    }

    MouseArea { anchors.fill: parent; onClicked: page.close() }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(parent.width - Theme.w(80), Theme.w(1000))
        height: Math.min(parent.height - Theme.h(80), Theme.h(760))
        color: "#1b1b1b"
        radius: 8
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Theme.gapM
            spacing: Theme.gapS

            Image {
                objectName: "picture"
                Layout.fillWidth: true
                Layout.fillHeight: true
                fillMode: Image.PreserveAspectFit
                cache: false
                asynchronous: true
                source: page.poster !== "" ? "file://" + page.poster
                        : (page.row.resultImageFilePathPro || page.row.resultImageFilePath
                           || page.row.resultThumbnailFilePath)
                          ? "file://" + (page.row.resultImageFilePathPro || page.row.resultImageFilePath
                                         || page.row.resultThumbnailFilePath) : ""
            }
            UiLabel {
                objectName: "note"
                Layout.fillWidth: true
                visible: text !== ""
                color: "white"
                elidesOnPurpose: true
                text: page.waiting ? Tr.s("IDS_AIGC_POSTER_MAKING", "Making the poster…") : page.note
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapS
                UiButton {
                    objectName: "previous"
                    text: "<"
                    enabled: page.index > 0
                    onClicked: { page.poster = ""; page.index = page.index - 1 }
                }
                UiButton {
                    objectName: "next"
                    text: ">"
                    enabled: page.results && page.index < page.results.length() - 1
                    onClicked: { page.poster = ""; page.index = page.index + 1 }
                }
                Item { Layout.fillWidth: true }
                UiButton {
                    objectName: "save"
                    text: Tr.s("IDS_SHORTCUTS_SAVE_AS_FILE", "Save as")
                    onClicked: page.act("download")
                }
                UiButton {
                    objectName: "insert"
                    text: Tr.s("IDS_LABEL_INSERTION", "Insertion")
                    onClicked: page.act("insert")
                }
                UiButton {
                    objectName: "project"
                    text: Tr.s("IDS_AI_PROJECTION_SCREEN", "Projection screen")
                    onClicked: page.act("preview")
                }
                UiButton {
                    objectName: "poster"
                    kind: "primary"
                    enabled: !page.waiting
                    text: Tr.s("IDS_AIGC_SHARE_POSTER", "Share poster")
                    onClicked: page.act("shareposter")
                }
                UiButton {
                    objectName: "close"
                    text: Tr.s("IDS_BTN_CLOSE", "Close")
                    onClicked: page.close()
                }
            }
        }
    }
}
