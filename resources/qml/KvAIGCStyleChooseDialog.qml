import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The style chooser above the real-time AI panel: the style classes of the
// current mode, each a grid of styles; a click picks one, a click outside
// closes the chooser.
Item {
    id: page

    readonly property string pageName: "KvAIGCStyleChooseDialog.qml"
    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var rtai: typeof ZoRTAIController !== "undefined" ? ZoRTAIController : null
    readonly property var scheduler: typeof pcAITaskScheduler !== "undefined" ? pcAITaskScheduler : null
    readonly property bool manual: scheduler ? scheduler.isInManualMode() : true
    readonly property var styles: manual ? (typeof AIGCStyleModel !== "undefined" ? AIGCStyleModel : null)
                                         : (typeof AIGCStyleModelTurbo !== "undefined" ? AIGCStyleModelTurbo : null)
    readonly property bool english: host ? host.isEnglishSystem : false
    property real boxX: Theme.w(300)
    property real boxY: Theme.h(600)

    function close() { if (host) host.closeDialog(pageName, {}) }

    Connections {
        target: page.host
        ignoreUnknownSignals: true
        function onSettingPageChanged(data) {
            if (PageData.value(data, "pageName") !== page.pageName)
                return
            var x = parseInt(PageData.value(data, "x"))
            var y = parseInt(PageData.value(data, "y"))
            if (!isNaN(x)) page.boxX = x
            if (!isNaN(y)) page.boxY = y
        }
    }

    MouseArea { anchors.fill: parent; onClicked: page.close() }

    Rectangle {
        id: box
        objectName: "styleBox"
        x: page.boxX
        y: page.boxY
        width: Theme.w(300)
        height: Theme.h(394)
        color: "#FF3E3E3E"
        radius: 8
        MouseArea { anchors.fill: parent }

        ListView {
            id: classes
            anchors.fill: parent
            anchors.margins: Theme.gapS
            clip: true
            spacing: Theme.gapS
            model: page.styles
            delegate: Column {
                width: classes.width
                spacing: 4
                readonly property var entries: model.list || []
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    font.bold: true
                    font.pixelSize: Theme.fontBody
                    color: "white"
                    text: model.type || ""
                }
                Grid {
                    columns: 4
                    spacing: 4
                    Repeater {
                        model: parent.parent.entries
                        delegate: Rectangle {
                            readonly property string shownName: page.english ? (modelData.ename || "")
                                                                              : (modelData.name || "")
                            readonly property bool checked: page.rtai && page.rtai.selectStyleName() === modelData.name
                            width: (classes.width - 12) / 4
                            height: Theme.h(87)
                            radius: 6
                            color: checked ? "#027AFF" : "#2A2A2A"
                            Image {
                                anchors.top: parent.top
                                anchors.horizontalCenter: parent.horizontalCenter
                                anchors.topMargin: 4
                                width: parent.width - 8
                                height: parent.height - 26
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                source: modelData.url || ""
                            }
                            Text {
                                anchors.bottom: parent.bottom
                                anchors.bottomMargin: 2
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                color: "white"
                                font.pixelSize: Theme.fontBody
                                text: shownName
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: {
                                    if (page.rtai) {
                                        page.rtai.setSelectStyleName(modelData.name || "")
                                        page.rtai.setSelectStyleImage(modelData.url || "")
                                        page.rtai.setSelectStyleEName(modelData.ename || "")
                                        page.rtai.closeStyleList(true)
                                    }
                                    page.close()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
