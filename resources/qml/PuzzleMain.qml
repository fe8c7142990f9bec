import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The collage page over the whole window: the layout (a smart grid or a
// joint strip), the output size, spacing and corners on the left; the
// collage in the middle; the pictures of the current folder below it (a click
// puts one into the chosen cell, else the next free one). Save writes the
// collage to the named file, Print hands a saved copy to the print page.
Rectangle {
    id: page

    objectName: "puzzleMain"
    color: Theme.colors.mainBg

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var setting: typeof appSetting !== "undefined" ? appSetting : null
    readonly property var photos: typeof photoListModel !== "undefined" ? photoListModel : null
    readonly property var grids: [[1, 2], [2, 1], [2, 2], [3, 3]]
    property var pictures: []
    property string status: ""

    function addPicture(path) {
        if (path === "")
            return
        var list = pictures.slice()
        var at = canvas.selectedCell
        if (canvas.puzzleType !== "joint") {
            if (at < 0 || at >= canvas.cellCount) {
                at = list.indexOf("")
                if (at < 0)
                    at = list.length
            }
            if (at >= canvas.cellCount)
                return
            while (list.length <= at)
                list.push("")
            list[at] = path
        } else {
            list.push(path)
        }
        pictures = list
        canvas.selectedCell = -1
        if (mainWindow)
            mainWindow.setPuzzleBtnEnabled(pictures.some(function (p) { return p !== "" }))
    }
    function clearPictures() {
        pictures = []
        if (mainWindow)
            mainWindow.setPuzzleBtnEnabled(false)
    }
    function defaultTarget() {
        var folder = mainWindow ? String(mainWindow.curDirectory || "") : ""
        if (folder === "" || folder === "undefined")
            return ""
        return folder + (folder.endsWith("/") ? "" : "/") + "collage.jpg"
    }
    function chooseTarget() {
        if (!mainWindow || typeof mainWindow.getFileNameOrDirForQml !== "function")
            return
        var path = mainWindow.getFileNameOrDirForQml("puzzle", target.text)
        if (path !== "")
            target.text = path
    }
    function saveCollage() {
        var path = target.text.trim()
        if (path === "" || !canvas.saveTo(path))
            return
        status = Tr.s("IDS_PUZZLE_SAVED_TO", "Saved to %1").arg(path)
        mainWindow.puzzleImgSaved(path)
    }
    function printCollage() {
        if (!mainWindow || !setting)
            return
        var path = setting.getAppDataPath(false) + "tmp/puzzleFile.png"
        mainWindow.printPuzzleImage(path)
        if (canvas.saveTo(path))
            mainWindow.puzzleImgSaved(path)
    }
    // The collage opens as a new document in the editor; the page closes
    // when that worked.
    function editCollage() {
        if (!mainWindow || !setting)
            return
        var path = setting.getAppDataPath(false) + "tmp/puzzleFile.png"
        if (!canvas.saveTo(path))
            return
        mainWindow.setPuzzleOrBrowseEdit(true)
        var ok = mainWindow.editImageFile(path, true, Tr.s("IDS_PICTURE_PUZZLE", "Puzzle"))
        mainWindow.setPuzzleOrBrowseEdit(false)
        if (ok && mainWindow.getEditIccOpen())
            closePage(false)
    }
    // Back to the home page, or (toHome false) to the editor that took the collage.
    function closePage(toHome) {
        if (!mainWindow)
            return
        mainWindow.setPuzzleBtnEnabled(false)
        mainWindow.deleteTmpFile()
        if (toHome !== false)
            mainWindow.setPageIndex(0)
        mainWindow.closeDialog("PuzzleMain.qml", {})
    }
    function fitJoint() {
        if (canvas.puzzleType !== "joint")
            return
        var length = canvas.naturalJointLength()
        if (length <= 0)
            return
        if (canvas.jointLayout === "x")
            widthBox.realValue = Math.max(widthBox.realFrom, Math.min(widthBox.realTo, length))
        else
            heightBox.realValue = Math.max(heightBox.realFrom, Math.min(heightBox.realTo, length))
    }

    Component.onCompleted: {
        target.text = defaultTarget()
        if (mainWindow)
            mainWindow.notifyFolderChanged(mainWindow.curDirectory, true, "")
    }

    Connections {
        target: page.mainWindow
        ignoreUnknownSignals: true
        function onNotifyOpenFileForAddPic(filePath, addType) {
            if (addType === "puzzleAdd" || addType === "puzzleFill")
                page.addPicture(filePath)
        }
        function onNotifyBrowseOrPuzzleClose() { page.closePage() }
        function onNotifyPuzzleSave() { page.saveCollage() }
        function onNotifyPuzzlePrint() { page.printCollage() }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: Theme.gapM
        spacing: Theme.gapM

        // The controls scroll where the window is too low for them.
        Flickable {
            id: controlsArea
            objectName: "puzzleControls"
            Layout.fillWidth: false
            Layout.fillHeight: true
            Layout.preferredWidth: controls.implicitWidth
            contentWidth: width
            contentHeight: controls.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: controls
            width: controlsArea.width
            spacing: Theme.gapS

            UiLabel {
                Layout.fillWidth: true
                role: "title"
                text: Tr.s("IDS_MAIN_PAGE_PUZZLE", "Collage")
            }
            UiComboBox {
                id: layoutBox
                objectName: "puzzleLayout"
                Layout.fillWidth: true
                label: Tr.s("IDS_PUZZLE_LAYOUT", "Layout")
                model: [Tr.s("IDS_PUZZLE_SMART", "Grid"), Tr.s("IDS_PUZZLE_JOINT_X", "Side by side"),
                        Tr.s("IDS_PUZZLE_JOINT_Y", "One above the other")]
                onActivated: Qt.callLater(page.fitJoint)
            }
            UiComboBox {
                id: gridBox
                objectName: "puzzleGrid"
                Layout.fillWidth: true
                visible: layoutBox.currentIndex === 0
                label: Tr.s("IDS_PUZZLE_GRID", "Cells")
                model: page.grids.map(function (g) { return g[0] + " \u00d7 " + g[1] })
                currentIndex: 2
            }
            UiSpinBox {
                id: widthBox
                objectName: "puzzleWidth"
                Layout.fillWidth: true
                label: Tr.s("IDS_PUZZLE_WIDTH", "Width")
                realFrom: 100
                realTo: 10000
                realValue: 1200
                editable: true
                Accessible.name: label
            }
            UiSpinBox {
                id: heightBox
                objectName: "puzzleHeight"
                Layout.fillWidth: true
                label: Tr.s("IDS_PUZZLE_HEIGHT", "Height")
                realFrom: 100
                realTo: 10000
                realValue: 1200
                editable: true
                Accessible.name: label
            }
            UiSpinBox {
                id: spacingBox
                objectName: "puzzleSpacing"
                Layout.fillWidth: true
                visible: layoutBox.currentIndex === 0
                label: Tr.s("IDS_PUZZLE_SPACING", "Spacing")
                realFrom: 0
                realTo: 200
                realValue: 10
                editable: true
                Accessible.name: label
            }
            UiSpinBox {
                id: radiusBox
                objectName: "puzzleRadius"
                Layout.fillWidth: true
                visible: layoutBox.currentIndex === 0
                label: Tr.s("IDS_PUZZLE_CORNERS", "Corners")
                realFrom: 0
                realTo: 100
                realValue: 0
                editable: true
                suffix: " %"
                Accessible.name: label
            }
            UiButton {
                objectName: "puzzleFitJoint"
                Layout.fillWidth: true
                visible: layoutBox.currentIndex !== 0
                text: Tr.s("IDS_PUZZLE_FIT", "Fit to the pictures")
                onClicked: page.fitJoint()
            }
            UiButton {
                objectName: "puzzleAddPictures"
                Layout.fillWidth: true
                text: Tr.s("IDS_PUZZLE_ADD_PICTURES", "Add pictures\u2026")
                onClicked: if (page.mainWindow) page.mainWindow.openFileForAddPic("puzzleAdd", "")
            }
            UiButton {
                objectName: "puzzleClear"
                Layout.fillWidth: true
                text: Tr.s("IDS_PUZZLE_CLEAR", "Remove the pictures")
                onClicked: page.clearPictures()
            }
            UiTextField {
                id: target
                objectName: "puzzleTarget"
                Layout.fillWidth: true
                Layout.preferredWidth: Theme.w(220)
                label: Tr.s("IDS_PUZZLE_SAVE_AS", "Save as")
                onAccepted: page.saveCollage()
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapS
                UiButton {
                    objectName: "puzzleChooseTarget"
                    visible: page.mainWindow !== null && typeof page.mainWindow.getFileNameOrDirForQml === "function"
                    text: "\u2026"
                    toolTipText: Tr.s("IDS_EDIT_BROWSE", "Browse")
                    Accessible.name: toolTipText
                    onClicked: page.chooseTarget()
                }
                UiButton {
                    objectName: "puzzleSave"
                    Layout.fillWidth: true
                    kind: "primary"
                    enabled: page.pictures.length > 0 && target.text.trim() !== ""
                    text: Tr.s("IDS_FILE_SAVE", "Save")
                    onClicked: page.saveCollage()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapS
                UiButton {
                    objectName: "puzzleEdit"
                    Layout.fillWidth: true
                    enabled: page.pictures.length > 0
                    text: Tr.s("IDS_EDIT", "Edit")
                    onClicked: page.editCollage()
                }
                UiButton {
                    objectName: "puzzlePrint"
                    Layout.fillWidth: true
                    enabled: page.pictures.length > 0
                    text: Tr.s("IDS_FILE_PRINT", "Print")
                    onClicked: page.printCollage()
                }
                UiButton {
                    objectName: "puzzleClose"
                    Layout.fillWidth: true
                    text: Tr.s("IDS_CLOSE", "Close")
                    onClicked: page.closePage()
                }
            }
            UiLabel {
                objectName: "puzzleStatus"
                Layout.fillWidth: true
                Layout.preferredWidth: Theme.w(200)
                role: "caption"
                elidesOnPurpose: true
                text: page.status
            }
        }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.gapS

            PuzzleCanvas {
                id: canvas
                objectName: "puzzleCanvas"
                Layout.fillWidth: true
                Layout.fillHeight: true
                puzzleType: layoutBox.currentIndex === 0 ? "smart" : "joint"
                jointLayout: layoutBox.currentIndex === 2 ? "y" : "x"
                rows: page.grids[Math.max(0, gridBox.currentIndex)][0]
                columns: page.grids[Math.max(0, gridBox.currentIndex)][1]
                outputWidth: widthBox.realValue
                outputHeight: heightBox.realValue
                spacing: spacingBox.realValue
                imgRadius: radiusBox.realValue
                pictures: page.pictures
                onCellClicked: selectedCell = selectedCell === index ? -1 : index
            }

            ListView {
                id: strip
                objectName: "puzzlePhotos"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.h(96)
                orientation: ListView.Horizontal
                spacing: Theme.gapS
                clip: true
                model: page.photos

                delegate: Rectangle {
                    id: tile
                    required property int index
                    required property var image_url
                    required property var thumb_url
                    readonly property string path: String(image_url || "")
                    objectName: "puzzlePhoto_" + index
                    visible: path !== ""
                    width: visible ? strip.height : 0
                    height: strip.height
                    radius: Theme.radius
                    color: Theme.colors.moreDarkBg
                    Image {
                        anchors.fill: parent
                        anchors.margins: Theme.px(2)
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        source: String(tile.thumb_url || "")
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.addPicture(tile.path.replace(/^file:\/\//, ""))
                    }
                }
            }
        }
    }
}
