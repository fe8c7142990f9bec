import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The entries of the effect or filter list: each shows the selected picture
// processed by its effect (a thumbnail of the "CodeImg" provider) and runs
// its entry on a click.
GridView {
    id: grid

    // [entry id, label, thumbnail address after "effect?effectid="]
    property var entries: []
    // A fresh key makes every thumbnail load again (a new selection).
    property int reloadKey: 0

    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null
    // Thumbnails only of a selected picture.
    readonly property bool hasPicture: host !== null && host.selectObjCount > 0

    signal entryClicked(string entryId)

    // Wide enough for a short name in the type of the day.
    cellWidth: Math.max(Theme.w(112), Theme.fontBody * 6)
    // Picture, gaps and one line of its name.
    cellHeight: Theme.w(96) + 3 * Theme.gapS + Math.ceil(Theme.fontBody * 1.5)
    clip: true
    model: entries
    keyNavigationEnabled: true
    activeFocusOnTab: true
    Accessible.name: Tr.s("IDS_EFFECT_LIST", "Effects")
    Accessible.role: Accessible.List
    QQC.ScrollBar.vertical: QQC.ScrollBar {}

    delegate: Item {
        width: grid.cellWidth
        height: grid.cellHeight
        objectName: "entry_" + modelData[0]

        Rectangle {
            id: frame
            anchors.horizontalCenter: parent.horizontalCenter
            y: Theme.gapS
            width: Theme.w(96)
            height: Theme.w(96)
            color: "transparent"
            border.width: grid.currentIndex === index ? Theme.px(2) : Theme.px(1)
            border.color: grid.currentIndex === index ? Theme.colors.primaryBd : Theme.colors.mainBd

            Image {
                anchors.fill: parent
                anchors.margins: Theme.px(2)
                asynchronous: true
                cache: false
                fillMode: Image.PreserveAspectFit
                sourceSize.width: Theme.w(96)
                sourceSize.height: Theme.w(96)
                source: grid.hasPicture
                        ? "image://CodeImg/effect?effectid=" + modelData[2] + "&random=" + grid.reloadKey : ""
            }
        }
        UiLabel {
            anchors.top: frame.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - Theme.gapS
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            elidesOnPurpose: true
            text: modelData[1]
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                grid.currentIndex = index
                grid.entryClicked(modelData[0])
            }
        }
    }
    Keys.onReturnPressed: if (currentIndex >= 0) entryClicked(entries[currentIndex][0])
}
