import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The picture box of a texture or pattern: the default texture and the
// textures taken before as tiles, and a picture file of the user's own. The
// choice goes back to the page that opened the box (the window's texture
// operation type names it).
UiDialog {
    id: box

    readonly property var ctl: typeof layerStyleUIControl !== "undefined" ? layerStyleUIControl : null
    property var files: []

    function choose(path) {
        if (host && path)
            host.setPsdStyleTexture(host.getTextureOpType(), path)
        finish(path ? "confirm" : "cancel")
    }

    cardWidth: 300
    cardHeight: 520
    showConfirm: false
    autoClose: false
    enterAction: "none"
    initialFocusItem: ownPicture
    onCancelRequested: reject()
    Component.onCompleted: files = ctl ? ctl.textureFiles() : []

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        GridView {
            id: tiles
            objectName: "tiles"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Theme.h(200)
            clip: true
            cellWidth: Theme.w(84)
            cellHeight: Theme.w(84)
            model: box.files
            reuseItems: true
            delegate: Rectangle {
                width: tiles.cellWidth - Theme.gapS
                height: tiles.cellHeight - Theme.gapS
                color: "transparent"
                border.width: Theme.px(1)
                border.color: Theme.colors.dialogBd
                Accessible.ignored: true
                Image {
                    anchors.fill: parent
                    anchors.margins: Theme.px(2)
                    asynchronous: true
                    fillMode: Image.PreserveAspectCrop
                    sourceSize: Qt.size(width, height)
                    source: "file://" + modelData
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: box.choose(modelData)
                }
            }
        }
        UiButton {
            id: ownPicture
            objectName: "ownPicture"
            Layout.fillWidth: true
            text: Tr.s("IDS_LAYER_STYLE_OWN_PICTURE", "Own picture...")
            onClicked: {
                // The file dialog runs its own loop: take the answer, then act once.
                var path = box.host ? box.host.getOpenFileForAddName() : ""
                if (path)
                    box.choose(path)
            }
        }
    }
}
