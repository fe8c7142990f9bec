import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The batch page's picture grid: every row of the folder list is a picture;
// a click picks it for the batch job or puts it back, and a picked picture
// shows its place in the order. A double click opens the picture alone.
GridView {
    id: grid

    objectName: "batchGrid"
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var photos: typeof photoListModel !== "undefined" ? photoListModel : null
    property int columns: Math.max(3, Math.floor(width / Theme.w(180)))

    function toggle(row) {
        if (!mainWindow || !photos)
            return
        var url = String(photos.get(row, "image_url") || "")
        if (url === "")
            return
        if (photos.get(row, "selected_flag") === true) {
            // Numbers behind the one put back move up.
            mainWindow.batchProcessDecPicIndex(Number(photos.get(row, "sortId")))
            photos.setProperty(row, "selected_flag", false)
            photos.setProperty(row, "sortId", 0)
            mainWindow.batchProcessClickImage(url, false)
        } else {
            mainWindow.batchProcessClickImage(url, true)
            photos.setProperty(row, "selected_flag", true)
            photos.setProperty(row, "sortId", Number(mainWindow.getSelectedImages()))
        }
    }

    clip: true
    cellWidth: Math.floor(width / columns)
    cellHeight: cellWidth + Theme.fontBody * 2
    model: photos

    delegate: Item {
        id: tile
        required property int index
        required property var image_url
        required property var thumb_url
        required property var name
        required property var sortId
        required property var selected_flag
        required property var image_pixel_size
        readonly property bool picked: selected_flag === true

        objectName: "batchPicture_" + index
        width: grid.cellWidth
        height: grid.cellHeight

        Rectangle {
            anchors.fill: parent
            anchors.margins: Theme.px(3)
            radius: Theme.radius
            color: Theme.colors.moreDarkBg
            border.width: tile.picked ? Theme.focusWidth : Theme.px(1)
            border.color: tile.picked ? Theme.colors.primaryBd : Theme.colors.mainBd
        }
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Theme.gapS
            spacing: 0
            Image {
                Layout.fillWidth: true
                Layout.fillHeight: true
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: String(tile.thumb_url || "")
            }
            UiLabel {
                Layout.fillWidth: true
                role: "caption"
                elidesOnPurpose: true
                horizontalAlignment: Text.AlignHCenter
                text: String(tile.name || "")
            }
        }
        Rectangle {
            objectName: "batchOrder"
            visible: tile.picked
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: Theme.gapS
            width: Theme.target * 0.8
            height: width
            radius: width / 2
            color: Theme.colors.primaryBd
            UiLabel {
                anchors.centerIn: parent
                text: tile.picked ? String(tile.sortId) : ""
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: grid.toggle(tile.index)
            onDoubleClicked: {
                var url = String(tile.image_url || "")
                if (!grid.mainWindow || url === "" || url.toLowerCase().endsWith(".pdf"))
                    return
                grid.mainWindow.showOnePic()
                grid.mainWindow.batchProcessPrepareImage(url)
            }
        }
    }
}
