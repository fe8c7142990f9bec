import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The real-time AI preview beside the canvas: the newest result of the
// current page, the number of results, and the way to the result list, the
// large preview and the live preview window.
Rectangle {
    id: page

    readonly property string pageName: "KvAIGCPreviewDialog.qml"
    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var rtai: typeof ZoRTAIController !== "undefined" ? ZoRTAIController : null
    readonly property var results: typeof RTAIGCListModel !== "undefined" ? RTAIGCListModel : null
    property int count: results ? results.length() : 0
    property string newest: ""

    color: "#363636"
    radius: 8
    border.color: "#797979"
    border.width: 1

    function newestPath() {
        if (!results || results.length() === 0)
            return ""
        var row = results.get(results.length() - 1)
        return row.resultImageFilePathPro || row.resultImageFilePath || row.resultThumbnailFilePath || ""
    }
    function refresh() {
        count = results ? results.length() : 0
        newest = newestPath()
    }

    Component.onCompleted: refresh()

    Connections {
        target: page.rtai
        ignoreUnknownSignals: true
        function onNotifyResultImageFinished() { page.refresh() }
    }
    Connections {
        target: page.results
        ignoreUnknownSignals: true
        function onRowsInserted() { page.refresh() }
        function onModelReset() { page.refresh() }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.gapS
        spacing: Theme.gapS

        UiLabel {
            objectName: "title"
            Layout.fillWidth: true
            color: "white"
            elidesOnPurpose: true
            text: Tr.s("IDS_AIGC_REAL_TIME_PREVIEW", "Real-time AI painting") + " (" + page.count + ")"
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "#232323"
            radius: 6
            Image {
                id: result
                objectName: "result"
                anchors.fill: parent
                anchors.margins: 2
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                cache: false
                source: page.newest !== "" ? "file://" + page.newest : ""
            }
            UiLabel {
                anchors.centerIn: parent
                visible: page.newest === ""
                color: "#B4B4B4"
                text: Tr.s("IDS_AIGC_WAITING_FOR_RESULT", "Draw on the canvas")
            }
            MouseArea {
                anchors.fill: parent
                enabled: page.newest !== ""
                onClicked: if (page.rtai) page.rtai.showAILivePreview(page.newest)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiButton {
                objectName: "largePreview"
                Layout.fillWidth: true
                enabled: page.count > 0
                text: Tr.s("IDS_AIGC_VIEW_LARGE", "View")
                onClicked: if (page.host) page.host.showDialog("KvAIGCImagePreview.qml",
                                                               "index=" + (page.count - 1), false, 0, 0,
                                                               page.host.width, page.host.height, true)
            }
            UiButton {
                objectName: "resultList"
                Layout.fillWidth: true
                enabled: page.count > 0
                text: Tr.s("IDS_AIGC_RESULT_LIST", "All results")
                onClicked: if (page.host) page.host.showDialog("KvAIGCPreviewListDialog.qml", "", false, 0, 0,
                                                               page.host.width, page.host.height, true)
            }
        }
    }
}
