import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The costumes of the selected animated image on its settings page: new,
// from a file and the GIF export, and the costumes to choose, rename, move,
// edit, copy and delete.
Column {
    id: panel

    readonly property var controller: typeof animatedController !== "undefined" ? animatedController : null
    readonly property var costumes: controller && controller.animatedPortraitList !== undefined
                                    ? controller.animatedPortraitList : null

    spacing: Theme.gapS

    RowLayout {
        width: panel.width
        spacing: Theme.gapS
        UiButton {
            objectName: "portraitNew"
            Layout.fillWidth: true
            text: Tr.s("IDS_VP_PORTRAIT_NEW", "New")
            enabled: panel.controller !== null
            onClicked: panel.controller.newAnimatedPortrait()
        }
        UiButton {
            objectName: "portraitUpload"
            Layout.fillWidth: true
            text: Tr.s("IDS_VP_PORTRAIT_UPLOAD", "From file")
            enabled: panel.controller !== null
            onClicked: panel.controller.newAnimatedPortraitFromFile()
        }
        UiButton {
            objectName: "portraitExportGif"
            Layout.fillWidth: true
            text: Tr.s("IDS_EXPORT_GIF", "GIF")
            enabled: panel.controller !== null
            onClicked: panel.controller.exportAnimatedPortrait()
        }
    }

    GridView {
        id: grid
        objectName: "portraitGrid"
        width: panel.width
        height: Math.min(Theme.h(360), Math.max(cellHeight, Math.ceil(count / columns) * cellHeight))
        readonly property int columns: Math.max(1, Math.floor(width / Theme.w(110)))
        cellWidth: Math.floor(width / columns)
        cellHeight: cellWidth + Theme.h(10)
        clip: true
        model: panel.costumes ? panel.costumes : 0
        delegate: Item {
            width: grid.cellWidth
            height: grid.cellHeight
            KvAnimatedPortraitItem {
                anchors.fill: parent
                anchors.margins: Theme.px(3)
                controller: panel.controller
                listView: grid
                position: index
                count: grid.count
                name: modelData.name
                thumbnailUrl: modelData.thumbnailurl
            }
        }
        Connections {
            target: panel.controller
            ignoreUnknownSignals: true
            function onLocateCertainPortrait(nIndex) {
                if (nIndex >= 0 && nIndex < grid.count)
                    grid.positionViewAtIndex(nIndex, GridView.Center)
            }
        }
    }
}
