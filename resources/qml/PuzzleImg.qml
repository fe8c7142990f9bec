import QtQuick 2.15
import Velmora.Ui 1.0

// One cell of the collage: its picture shown as the collage will have it
// (cropped to fill a smart cell, stretched across a joint one) and the map
// the window's collage writer draws it from. cellRect is in output pixels;
// viewScale turns them into the page's pixels.
Item {
    id: cell

    property string imgFile: ""
    property string puzzleType: "smart"
    property string jointLayout: "x"
    property rect cellRect: Qt.rect(0, 0, 0, 0)
    property real viewScale: 1
    property real imgRadius: 0
    property string bgColor: "white"
    property int currentIndex: 1
    property int imgCounts: 1
    property bool selected: false
    readonly property size pictureSize: Qt.size(picture.implicitWidth, picture.implicitHeight)
    readonly property bool ready: imgFile === "" || picture.status === Image.Ready
    signal clicked()

    x: cellRect.x * viewScale
    y: cellRect.y * viewScale
    width: cellRect.width * viewScale
    height: cellRect.height * viewScale

    // The part of the picture a smart cell shows: the middle of it, at the
    // cell's proportions.
    function shownRect() {
        var pw = picture.implicitWidth
        var ph = picture.implicitHeight
        if (pw <= 0 || ph <= 0 || cellRect.width <= 0 || cellRect.height <= 0)
            return { "x": 0, "y": 0, "w": 0, "h": 0 }
        if (puzzleType === "joint")
            return { "x": 0, "y": 0, "w": pw, "h": ph }
        // Whole pixels inside the picture: a part reaching a hair outside
        // it would not be drawn at all.
        var scale = Math.max(cellRect.width / pw, cellRect.height / ph)
        var w = Math.max(1, Math.min(pw, Math.round(cellRect.width / scale)))
        var h = Math.max(1, Math.min(ph, Math.round(cellRect.height / scale)))
        return { "x": Math.floor((pw - w) / 2), "y": Math.floor((ph - h) / 2), "w": w, "h": h }
    }

    function itemMap() {
        var r = cellRect
        return {
            "rcWidget": { "x": r.x, "y": r.y, "w": r.width, "h": r.height },
            "puzzleType": puzzleType,
            "jointLayout": jointLayout,
            "regionPath": [],
            "imgBgColor": "transparent",
            "bgColor": bgColor,
            "bgImgFile": "",
            "attachImg": "",
            "imgScale": 1,
            "imgRadius": imgRadius,
            "spacingWidth": 0,
            "frameBorderWidth": 0,
            "jointBgWidth": 0,
            "jointBgHeight": 0,
            "translatePos": { "x": 0, "y": 0 },
            "bXMirror": false,
            "bYMirror": false,
            "currentIndex": currentIndex,
            "nRotate": 0,
            "nScale": 1,
            "maxRect": { "x": 0, "y": 0, "w": 0, "h": 0 },
            "imgFile": imgFile,
            "nOpacity": 1,
            "shadowShow": false,
            "shadowHoffset": 0,
            "shadowVoffset": 0,
            "imgCounts": imgCounts,
            "rotateAngle": 0,
            "translateX": 0,
            "translateY": 0,
            "sImgRect": shownRect(),
            "dImgRect": { "x": 0, "y": 0, "w": 0, "h": 0 },
            "sImgSize": { "width": picture.implicitWidth, "height": picture.implicitHeight },
            "idCanvas.width": r.width,
            "idCanvas.height": r.height,
            "drawCenter": { "x": r.width / 2, "y": r.height / 2 }
        }
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: cell.imgRadius / 100 * Math.min(width, height) / 2
        color: Theme.colors.moreDarkBg
        clip: true
        border.width: cell.selected ? Theme.focusWidth : 0
        border.color: Theme.colors.primaryBd

        Image {
            id: picture
            anchors.fill: parent
            asynchronous: true
            autoTransform: true
            fillMode: cell.puzzleType === "joint" ? Image.Stretch : Image.PreserveAspectCrop
            source: cell.imgFile === "" ? "" : "file://" + cell.imgFile
        }
        UiLabel {
            anchors.fill: parent
            anchors.margins: Theme.gapS
            visible: cell.imgFile === "" && parent.width > Theme.w(60)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elidesOnPurpose: true
            role: "caption"
            text: Tr.s("IDS_PUZZLE_ADD_PICTURE", "Add a picture")
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: cell.clicked()
    }
}
