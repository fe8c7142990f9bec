import QtQuick 2.15
import Velmora.Ui 1.0

// A teaching catalogue: four tiles a row, each an icon and a label. A click
// inserts its tile 800 ms later unless a second click makes it a double
// click, which inserts at once; pressing and moving drags the tile onto the
// canvas (or beside it, for a new document).
GridView {
    id: grid

    // "math", "physics", "chemistry" or "english".
    property string subject: ""
    property int tileCount: 0
    // Tile n → the number i of its icon and its label.
    property var tileNumber: function(n) { return n }
    property string iconPrefix: subject + "obj_"
    property string iconSuffix: ".svg"
    property string labelPrefix: "IDS_EDUOBJ_" + subject.toUpperCase() + "_"

    property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property string skinFolder: typeof appSetting !== "undefined" && appSetting ? appSetting.commonSkinPath : ""

    clip: true
    cellWidth: Math.floor(width / 4)
    cellHeight: cellWidth + Theme.h(28)
    model: tileCount

    function iconOf(n) {
        return skinFolder === "" ? "" : skinFolder + "/education/" + iconPrefix + tileNumber(n) + iconSuffix
    }
    function labelOf(n) {
        return Tr.s(labelPrefix + tileNumber(n), "")
    }
    function insert(n) {
        if (mainWindow)
            mainWindow.doInsertEduObject(subject, n, labelOf(n))
    }

    // The tile clicked once, waiting to see whether a second click follows.
    property int pendingTile: -1
    Timer {
        id: clickTimer
        interval: 800
        onTriggered: {
            const n = grid.pendingTile
            grid.pendingTile = -1
            if (n >= 0)
                grid.insert(n)
        }
    }

    delegate: Item {
        id: tile
        objectName: "eduTile_" + grid.subject + "_" + index
        width: grid.cellWidth
        height: grid.cellHeight

        property bool dragging: false
        property point pressPoint: Qt.point(0, 0)

        Rectangle {
            anchors.fill: parent
            anchors.margins: Theme.gapS / 2
            radius: Theme.radius
            color: area.containsMouse ? Theme.colors.btnDefaultHover : "transparent"
        }
        Image {
            id: icon
            anchors.horizontalCenter: parent.horizontalCenter
            y: Theme.gapS
            width: grid.cellWidth - 2 * Theme.gapS
            height: width
            fillMode: Image.PreserveAspectFit
            sourceSize.width: width
            sourceSize.height: height
            source: grid.iconOf(index)
            asynchronous: true
        }
        UiLabel {
            anchors.top: icon.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: Theme.gapS / 2
            horizontalAlignment: Text.AlignHCenter
            role: "caption"
            elide: Text.ElideRight
            text: grid.labelOf(index)
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            // A pressed tile drags itself; the wheel scrolls the catalogue.
            preventStealing: true
            onPressed: {
                tile.dragging = false
                const global = mapToItem(null, mouse.x, mouse.y)
                tile.pressPoint = Qt.point(global.x, global.y)
                if (grid.mainWindow)
                    grid.mainWindow.setDragThumbPara({
                        "type": grid.subject, "index": index, "label": grid.labelOf(index),
                        "imgUrl": grid.iconOf(index),
                        "listWidth": grid.width, "listHeight": grid.height,
                        "addScrollHeight": Math.round(grid.contentY), "startPos": tile.pressPoint })
            }
            onPositionChanged: {
                if (!pressed || tile.dragging)
                    return
                const global = mapToItem(null, mouse.x, mouse.y)
                if (Math.abs(global.x - tile.pressPoint.x) > 5 || Math.abs(global.y - tile.pressPoint.y) > 5) {
                    tile.dragging = true
                    if (grid.mainWindow)
                        grid.mainWindow.doDragthumb(grid.iconOf(index))
                }
            }
            onReleased: {
                if (!tile.dragging)
                    return
                tile.dragging = false
                const global = mapToItem(null, mouse.x, mouse.y)
                clickTimer.stop()
                grid.pendingTile = -1
                if (!grid.mainWindow)
                    return
                // Back onto the catalogue: the drag is cancelled.
                const inList = mapToItem(grid, mouse.x, mouse.y)
                if (inList.x >= 0 && inList.y >= 0 && inList.x < grid.width && inList.y < grid.height)
                    grid.mainWindow.exitDragthumb()
                else
                    grid.mainWindow.handleDragthumb(Qt.point(Math.round(global.x), Math.round(global.y)))
            }
            onClicked: {
                if (tile.dragging)
                    return
                grid.pendingTile = index
                clickTimer.restart()
            }
            onDoubleClicked: {
                clickTimer.stop()
                grid.pendingTile = -1
                grid.insert(index)
            }
        }
    }
}
