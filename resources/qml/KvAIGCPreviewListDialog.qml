import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Every real-time AI result of the current page as a grid; a click opens
// the result in the large preview.
Rectangle {
    id: page

    readonly property string pageName: "KvAIGCPreviewListDialog.qml"
    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var results: typeof RTAIGCListModel !== "undefined" ? RTAIGCListModel : null

    color: "#C0000000"

    function close() { if (host) host.closeDialog(pageName, {}) }

    MouseArea { anchors.fill: parent; onClicked: page.close() }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width - Theme.w(80), Theme.w(900))
        height: Math.min(parent.height - Theme.h(80), Theme.h(640))
        color: "#363636"
        radius: 8
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Theme.gapM
            spacing: Theme.gapS
            RowLayout {
                Layout.fillWidth: true
                UiLabel {
                    Layout.fillWidth: true
                    color: "white"
                    elidesOnPurpose: true
                    text: Tr.s("IDS_AIGC_RESULT_LIST", "All results")
                }
                UiButton {
                    objectName: "close"
                    text: Tr.s("IDS_BTN_CLOSE", "Close")
                    onClicked: page.close()
                }
            }
            GridView {
                id: grid
                objectName: "results"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                cellWidth: Theme.w(200)
                cellHeight: Theme.h(160)
                model: page.results
                delegate: Item {
                    width: grid.cellWidth
                    height: grid.cellHeight
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 4
                        color: "#232323"
                        radius: 6
                        Image {
                            anchors.fill: parent
                            anchors.margins: 4
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                            source: model.resultThumbnailFilePath ? "file://" + model.resultThumbnailFilePath : ""
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                if (!page.host)
                                    return
                                page.host.showDialog("KvAIGCImagePreview.qml", "index=" + index, false, 0, 0,
                                                     page.host.width, page.host.height, true)
                                page.close()
                            }
                        }
                    }
                }
            }
        }
    }
}
