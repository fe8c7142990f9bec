import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The online pictures of the material library: one tab per picture class,
// the categories of the class, and its items with their thumbnails, likes and
// a search. Clicking an item fetches its file, which the window places on the
// page by the class; scrolling asks for the items not loaded yet.
ColumnLayout {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var store: typeof appSetting !== "undefined" ? appSetting : null
    // The picture classes the window publishes models for.
    readonly property var kinds: [
        { "kind": "sticker", "text": Tr.s("IDS_MATERIAL_STICKER", "Stickers"),
          "list": typeof stickerListModel !== "undefined" ? stickerListModel : null,
          "items": typeof stickerItemModel !== "undefined" ? stickerItemModel : null },
        { "kind": "background", "text": Tr.s("IDS_MATERIAL_BACKGROUND", "Backgrounds"),
          "list": typeof onlineImageListModel !== "undefined" ? onlineImageListModel : null,
          "items": typeof onlineImageItemModel !== "undefined" ? onlineImageItemModel : null },
        { "kind": "texture", "text": Tr.s("IDS_MATERIAL_TEXTURE", "Textures"),
          "list": typeof onlineTextureListModel !== "undefined" ? onlineTextureListModel : null,
          "items": typeof onlineTextureItemModel !== "undefined" ? onlineTextureItemModel : null },
        { "kind": "frame", "text": Tr.s("IDS_MATERIAL_FRAME", "Frames"),
          "list": typeof frameListModel !== "undefined" ? frameListModel : null,
          "items": typeof frameItemModel !== "undefined" ? frameItemModel : null },
        { "kind": "animation", "text": Tr.s("IDS_MATERIAL_ANIMATION", "Animations"),
          "list": typeof animationListModel !== "undefined" ? animationListModel : null,
          "items": typeof animationItemModel !== "undefined" ? animationItemModel : null }
    ]
    // Items asked for at a time.
    readonly property int pageSize: 20

    property int kindIndex: 0
    readonly property var current: kinds[kindIndex]
    readonly property string kind: current.kind
    property int listIndex: 0
    property int classId: -1
    property int catagoryId: -1
    property string searchKey: ""
    // Likes given in this session, by item id.
    property var liked: ({})

    function dataFolder() {
        if (!store)
            return ""
        var path = String(store.getAppDataPath(false))
        return path.length > 0 && path.charAt(path.length - 1) !== "/" ? path + "/" : path
    }

    function fileUrl(file) {
        if (!file || String(file).length === 0)
            return ""
        return "file://" + encodeURI(dataFolder() + panel.kind + "/" + file)
    }

    // Shows the class: the window publishes its categories as they are known.
    function showKind(index) {
        kindIndex = index
        listIndex = 0
        catagoryId = -1
        searchKey = ""
        search.text = ""
        if (mainWindow)
            mainWindow.doSwitchMaterial(kind)
        selectCatagory(0)
    }

    function selectCatagory(index) {
        var list = current.list
        if (!list || index < 0 || index >= list.length())
            return
        listIndex = index
        classId = Number(list.get(index, "parentId"))
        catagoryId = Number(list.get(index, "catagoryId"))
        searchKey = ""
        if (mainWindow)
            mainWindow.doSelectMaterialList("0", classId, catagoryId, index, 0, pageSize)
        grid.positionViewAtBeginning()
    }

    function showCatagoryAgain() {
        var list = current.list
        if (!list || searchKey.length > 0)
            return
        var at = 0
        for (var i = 0; i < list.length(); ++i) {
            if (Number(list.get(i, "catagoryId")) === catagoryId)
                at = i
        }
        selectCatagory(at)
    }

    function runSearch(text) {
        if (classId < 0 || !mainWindow)
            return
        searchKey = text
        mainWindow.doSearchMaterialList("0", classId, text, 0, pageSize)
        grid.positionViewAtBeginning()
        // Leaving the search shows the category again.
        if (text.length === 0)
            selectCatagory(listIndex)
    }

    // The rows in view (and a page beyond them) are asked for once scrolling stops.
    function askVisibleRows() {
        if (!mainWindow || classId < 0)
            return
        var first = grid.indexAt(grid.contentX + 1, grid.contentY + 1)
        if (first < 0)
            first = 0
        mainWindow.materialItemViewPosChanged("0", classId, catagoryId, listIndex, first, pageSize)
    }

    function like(id) {
        if (!mainWindow || !id)
            return
        var status = liked[id] ? 0 : 1
        var next = Object.assign({}, liked)
        next[id] = status === 1
        liked = next
        mainWindow.doClickedMaterialLike(kind, id, status)
    }

    function fetch(row) {
        if (!mainWindow || !row.id)
            return
        var file = row.ofile && String(row.ofile).length > 0 ? String(row.ofile) : String(row.file)
        if (file.length === 0)
            return
        mainWindow.doClickedMaterialDownload(kind, row.id, dataFolder() + kind + "/" + file, "add", row.sname)
    }

    spacing: Theme.gapS
    Component.onCompleted: if (visible) showKind(0)
    onVisibleChanged: if (visible) showKind(kindIndex)

    Connections {
        target: panel.mainWindow
        ignoreUnknownSignals: true
        // The categories of the class shown were published anew, which
        // empties the items: the category shown (the first one at first) is
        // shown again.
        function onNotifyListModelCreated(materialType) {
            if (materialType === panel.kind && panel.searchKey.length === 0)
                Qt.callLater(panel.showCatagoryAgain)
        }
    }

    UiLabel {
        Layout.fillWidth: true
        role: "title"
        text: Tr.s("IDS_MATERIAL_PICTURE", "Pictures")
    }

    Flow {
        objectName: "materialKinds"
        Layout.fillWidth: true
        spacing: Theme.gapS
        Repeater {
            model: panel.kinds
            delegate: UiTabButton {
                required property var modelData
                required property int index
                objectName: "materialKind_" + modelData.kind
                text: modelData.text
                checked: panel.kindIndex === index
                onClicked: panel.showKind(index)
            }
        }
    }

    UiTextField {
        id: search
        objectName: "materialSearch"
        Layout.fillWidth: true
        placeholder: Tr.s("IDS_MATERIAL_SEARCH", "Search materials")
        onAccepted: panel.runSearch(text.trim())
    }

    Flow {
        objectName: "materialCatagories"
        Layout.fillWidth: true
        spacing: Theme.gapS
        visible: panel.searchKey.length === 0
        Repeater {
            model: panel.current.list
            delegate: UiTabButton {
                required property int index
                required property var name
                objectName: "materialCatagory" + index
                text: name !== undefined ? String(name) : ""
                checked: panel.listIndex === index
                onClicked: panel.selectCatagory(index)
            }
        }
    }

    GridView {
        id: grid
        objectName: "materialItems"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: Theme.h(200)
        clip: true
        cellWidth: Math.max(Theme.w(96), Math.floor(width / 3))
        cellHeight: cellWidth + Theme.h(44)
        model: panel.current.items
        onMovementEnded: panel.askVisibleRows()
        onFlickEnded: panel.askVisibleRows()

        delegate: Item {
            id: cell
            required property int index
            required property var model
            readonly property string itemId: model.id !== undefined ? String(model.id) : ""
            objectName: "materialItem" + index
            width: grid.cellWidth
            height: grid.cellHeight

            Rectangle {
                id: thumbFrame
                x: Theme.gapS / 2
                y: Theme.gapS / 2
                width: parent.width - Theme.gapS
                height: width
                radius: Theme.radius
                color: Theme.colors.moreDarkBg
                border.color: thumbArea.containsMouse ? Theme.colors.primaryBd : Theme.colors.mainBd
                Image {
                    anchors.fill: parent
                    anchors.margins: Theme.gapS / 2
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: width
                    sourceSize.height: height
                    source: panel.fileUrl(cell.model.file)
                }
                MouseArea {
                    id: thumbArea
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: cell.itemId.length > 0
                    cursorShape: Qt.PointingHandCursor
                    onClicked: panel.fetch(cell.model)
                }
                Accessible.role: Accessible.Button
                Accessible.name: cell.model.sname !== undefined ? String(cell.model.sname) : ""
            }
            UiButton {
                objectName: "materialLike" + cell.index
                anchors.left: thumbFrame.left
                anchors.right: thumbFrame.right
                y: thumbFrame.y + thumbFrame.height + Theme.gapS / 2
                height: Math.min(Theme.target, cell.height - y)
                visible: cell.itemId.length > 0
                kind: panel.liked[cell.itemId] ? "primary" : "flat"
                text: "\u2665 " + (cell.model.likeCount !== undefined ? cell.model.likeCount : 0)
                toolTipText: Tr.s("IDS_MATERIAL_LIKE", "Like")
                onClicked: panel.like(cell.itemId)
            }
        }

        UiLabel {
            anchors.fill: parent
            visible: grid.count === 0
            wrapMode: Text.WordWrap
            role: "caption"
            text: Tr.s("IDS_MATERIAL_NONE", "No online materials are loaded yet.")
        }
    }
}
