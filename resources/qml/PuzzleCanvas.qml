import QtQuick 2.15
import Velmora.Ui 1.0

// The collage as the page shows it, scaled to fit its place: a smart grid of
// rows x columns, or a joint strip (side by side, "x", or one above the
// other, "y") whose cells keep their pictures' proportions. save renders it
// at the output size through the window: begin, one cell after the other,
// end.
Item {
    id: canvas

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property string puzzleType: "smart"
    property string jointLayout: "x"
    property int rows: 2
    property int columns: 2
    property int outputWidth: 1200
    property int outputHeight: 1200
    property int spacing: 10
    property real imgRadius: 0
    property string bgColor: "white"
    property var pictures: []
    property int selectedCell: -1
    readonly property int cellCount: puzzleType === "joint" ? pictures.length : rows * columns
    readonly property real viewScale: outputWidth > 0 && outputHeight > 0
                                      ? Math.min(width / outputWidth, height / outputHeight) : 1
    // Every cell's picture has loaded (its proportions are known).
    readonly property bool ready: {
        for (var i = 0; i < cells.count; ++i) {
            var item = cells.itemAt(i)
            if (!item || !item.ready)
                return false
        }
        return true
    }
    property int layoutRevision: 0

    signal cellClicked(int index)

    // The output size a joint strip has without stretching its pictures:
    // the side along the strip follows from the other one.
    function naturalJointLength() {
        var sum = 0
        for (var i = 0; i < cells.count; ++i) {
            var item = cells.itemAt(i)
            if (!item || item.pictureSize.width <= 0 || item.pictureSize.height <= 0)
                return 0
            sum += jointLayout === "x" ? item.pictureSize.width / item.pictureSize.height
                                       : item.pictureSize.height / item.pictureSize.width
        }
        return sum > 0 ? Math.round((jointLayout === "x" ? outputHeight : outputWidth) * sum) : 0
    }

    function cellRect(index) {
        layoutRevision
        if (puzzleType === "joint") {
            var total = 0
            var before = 0
            for (var i = 0; i < cells.count; ++i) {
                var item = cells.itemAt(i)
                var s = item ? item.pictureSize : Qt.size(1, 1)
                var part = s.width > 0 && s.height > 0
                           ? (jointLayout === "x" ? s.width / s.height : s.height / s.width) : 1
                if (i < index)
                    before += part
                if (i === index)
                    var mine = part
                total += part
            }
            if (total <= 0)
                return Qt.rect(0, 0, 0, 0)
            if (jointLayout === "x") {
                var x0 = Math.round(outputWidth * before / total)
                var x1 = Math.round(outputWidth * (before + mine) / total)
                return Qt.rect(x0, 0, x1 - x0, outputHeight)
            }
            var y0 = Math.round(outputHeight * before / total)
            var y1 = Math.round(outputHeight * (before + mine) / total)
            return Qt.rect(0, y0, outputWidth, y1 - y0)
        }
        var r = Math.floor(index / columns)
        var c = index % columns
        var cw = (outputWidth - spacing * (columns + 1)) / columns
        var ch = (outputHeight - spacing * (rows + 1)) / rows
        return Qt.rect(Math.round(spacing + c * (cw + spacing)), Math.round(spacing + r * (ch + spacing)),
                       Math.round(cw), Math.round(ch))
    }

    // Writes the collage to path; false when the window is not there.
    function saveTo(path) {
        if (!mainWindow || path === "")
            return false
        mainWindow.beginSavePuzzleCanvas(path, outputWidth, outputHeight)
        var drawn = 0
        for (var i = 0; i < cells.count; ++i) {
            var item = cells.itemAt(i)
            if (item && (item.imgFile !== "" || i === 0)) {
                var map = item.itemMap()
                map["currentIndex"] = ++drawn
                mainWindow.drawItemCanvas(map)
            }
        }
        mainWindow.endSavePuzzleCanvas()
        return true
    }

    Rectangle {
        id: sheet
        objectName: "puzzleSheet"
        width: canvas.outputWidth * canvas.viewScale
        height: canvas.outputHeight * canvas.viewScale
        anchors.centerIn: parent
        color: canvas.bgColor

        Repeater {
            id: cells
            model: canvas.cellCount
            onItemAdded: canvas.layoutRevision++
            onItemRemoved: canvas.layoutRevision++

            PuzzleImg {
                required property int index
                objectName: "puzzleCell_" + index
                imgFile: index < canvas.pictures.length ? canvas.pictures[index] : ""
                puzzleType: canvas.puzzleType
                jointLayout: canvas.jointLayout
                cellRect: canvas.cellRect(index)
                viewScale: canvas.viewScale
                imgRadius: canvas.imgRadius
                bgColor: canvas.bgColor
                imgCounts: canvas.cellCount
                selected: index === canvas.selectedCell
                onPictureSizeChanged: canvas.layoutRevision++
                onClicked: canvas.cellClicked(index)
            }
        }
    }
}
