import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Templates 2.15 as T
import Velmora.Ui 1.0

// The costume strip along the bottom of the canvas: the costumes of the
// animated picture being edited, with play, new costume and export. A command
// the costume editor does not offer leaves its button disabled.
T.Control {
    id: panel

    readonly property var controller: typeof animatedController !== "undefined" ? animatedController : null
    readonly property var costumes: controller && controller.animatedPortraitList !== undefined
                                    ? controller.animatedPortraitList : null

    function offers(name) {
        return panel.controller !== null && typeof panel.controller[name] === "function"
    }

    palette.window: Theme.colors.mainBg
    palette.windowText: Theme.colors.mainText
    palette.button: Theme.colors.btnDefaultNormal
    palette.buttonText: Theme.colors.btnDefaultText
    palette.midlight: Theme.colors.newBtnLightHover
    palette.highlight: Theme.colors.layerselectedBg
    padding: Theme.gapS

    background: Rectangle {
        color: Theme.colors.darkBg
        opacity: 0.95
        radius: Theme.radius
    }

    contentItem: RowLayout {
        spacing: Theme.gapS

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "portraitList"
                anchors.fill: parent
                orientation: ListView.Horizontal
                clip: true
                spacing: Theme.gapS
                model: panel.costumes ? panel.costumes : 0
                delegate: KvAnimatedPortraitItem {
                    width: Math.round(list.height * 0.9)
                    height: list.height
                    controller: panel.controller
                    listView: list
                    position: index
                    count: list.count
                    name: modelData.name
                    thumbnailUrl: modelData.thumbnailurl
                }
                Connections {
                    target: panel.controller
                    ignoreUnknownSignals: true
                    function onLocateCertainPortrait(nIndex) {
                        if (nIndex >= 0 && nIndex < list.count)
                            list.positionViewAtIndex(nIndex, ListView.Center)
                    }
                }
            }

            UiLabel {
                anchors.centerIn: parent
                visible: list.count === 0
                role: "caption"
                text: Tr.s("IDS_PORTRAIT_EMPTY", "No costumes to show.")
            }
        }
        UiButton {
            objectName: "portraitPlayButton"
            Layout.alignment: Qt.AlignVCenter
            text: Tr.s("IDS_EXPORT_GIF_PLAY", "Play")
            enabled: panel.offers("portraitPlay")
            onClicked: panel.controller.portraitPlay()
        }
        UiButton {
            objectName: "portraitCopyButton"
            Layout.alignment: Qt.AlignVCenter
            text: Tr.s("IDS_VP_COPY", "Copy")
            enabled: panel.offers("copyAnimatedPortrait") && panel.controller.animatedPortraitIndex >= 0
            onClicked: panel.controller.copyAnimatedPortrait(panel.controller.animatedPortraitIndex)
        }
        UiButton {
            objectName: "portraitDeleteButton"
            Layout.alignment: Qt.AlignVCenter
            text: Tr.s("IDS_VP_DELETE", "Delete")
            visible: list.count > 1
            enabled: panel.offers("delAnimatedPortrait") && panel.controller.animatedPortraitIndex >= 0
            onClicked: panel.controller.delAnimatedPortrait(panel.controller.animatedPortraitIndex)
        }
        UiButton {
            objectName: "portraitNewButton"
            Layout.alignment: Qt.AlignVCenter
            text: Tr.s("IDS_VP_PORTRAIT_CREATE", "New costume")
            enabled: panel.offers("newAnimatedPortrait")
            onClicked: panel.controller.newAnimatedPortrait()
        }
        UiButton {
            objectName: "portraitExportButton"
            Layout.alignment: Qt.AlignVCenter
            text: Tr.s("IDS_EXPORT", "Export")
            enabled: panel.offers("exportAnimatedPortrait")
            onClicked: panel.controller.exportAnimatedPortrait()
        }
    }
}
