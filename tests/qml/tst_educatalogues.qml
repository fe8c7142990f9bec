import QtQuick 2.15
import QtTest 1.15

// The teaching catalogues: which tile shows which icon and label, and that a
// click inserts its tile once, after the double-click time or at once on a
// double click.
Item {
    id: root
    width: 400
    height: 600

    TestCase {
        id: test
        name: "EduCatalogues"
        when: windowShown

        // The window's side: what reaches doInsertEduObject.
        QtObject {
            id: fakeWindow
            property var calls: []
            function doInsertEduObject(subject, index, label) {
                calls = calls.concat([[subject, index, label]])
            }
            property int handled: 0
            property int cancelled: 0
            function setDragThumbPara(para) {}
            function doDragthumb(source) {}
            function handleDragthumb(point) { handled++ }
            function exitDragthumb() { cancelled++ }
        }

        function panel(file) {
            var component = Qt.createComponent("../../resources/qml/" + file)
            verify(component.status === Component.Ready, component.errorString())
            var made = createTemporaryObject(component, root, { "width": 400, "height": 600,
                                                                "mainWindow": fakeWindow, "skinFolder": "file:///skin" })
            verify(made)
            return made
        }

        function test_tilesOfEachSubject_data() {
            return [
                { tag: "math", file: "KvAddEduMathPanel.qml", count: 30, tile: 1, number: 2 },
                { tag: "math first", file: "KvAddEduMathPanel.qml", count: 30, tile: 0, number: 0 },
                { tag: "math last", file: "KvAddEduMathPanel.qml", count: 30, tile: 29, number: 30 },
                { tag: "physics", file: "KvAddEduPhysicsPanel.qml", count: 68, tile: 67, number: 67 },
                { tag: "chemistry", file: "KvAddEduChemistryPanel.qml", count: 55, tile: 9, number: 9 },
                { tag: "english", file: "KvAddEduEnglishPanel.qml", count: 1, tile: 0, number: 0 }
            ]
        }

        function test_tilesOfEachSubject(data) {
            var grid = panel(data.file)
            compare(grid.count, data.count)
            compare(grid.tileNumber(data.tile), data.number)
            var suffix = grid.subject === "math" && Qt.platform.os === "linux" ? ".png" : ".svg"
            compare(grid.iconOf(data.tile), "file:///skin/education/" + grid.subject + "obj_" + data.number + suffix)
            // Without a translation the label is empty.
            compare(grid.labelOf(data.tile), "")
        }

        function test_clickInsertsOnceAfterTheDoubleClickTime() {
            fakeWindow.calls = []
            var grid = panel("KvAddEduChemistryPanel.qml")
            waitForRendering(grid)
            mouseClick(grid, grid.cellWidth * 1.5, grid.cellHeight / 2)
            compare(fakeWindow.calls.length, 0)
            tryVerify(function() { return fakeWindow.calls.length === 1 }, 2000)
            compare(fakeWindow.calls[0][0], "chemistry")
            compare(fakeWindow.calls[0][1], 1)
        }

        function test_doubleClickInsertsAtOnce() {
            fakeWindow.calls = []
            var grid = panel("KvAddEduMathPanel.qml")
            waitForRendering(grid)
            mouseDoubleClickSequence(grid, grid.cellWidth * 2.5, grid.cellHeight / 2)
            compare(fakeWindow.calls.length, 1)
            compare(fakeWindow.calls[0][0], "math")
            compare(fakeWindow.calls[0][1], 2)
            // The first click of the pair is no longer waiting to insert.
            compare(grid.pendingTile, -1)
        }

        // A tile dragged back onto the catalogue inserts nothing; beyond it the drop road decides.
        function test_dragBackOntoTheListCancels() {
            fakeWindow.calls = []
            fakeWindow.handled = 0
            fakeWindow.cancelled = 0
            var grid = panel("KvAddEduPhysicsPanel.qml")
            grid.width = 300
            waitForRendering(grid)
            mouseDrag(grid, grid.cellWidth / 2, grid.cellHeight / 2, 2 * grid.cellWidth, grid.cellHeight)
            compare(fakeWindow.cancelled, 1)
            compare(fakeWindow.handled, 0)
            mouseDrag(grid, grid.cellWidth / 2, grid.cellHeight / 2, 320, 0)
            compare(fakeWindow.handled, 1)
            compare(fakeWindow.calls.length, 0)
        }
    }
}
