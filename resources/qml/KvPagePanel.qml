import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import com.kestrova.PageThumbView 1.0

// The pages of the current document, one thumbnail each, as high as the
// panel's width divided by the page's aspect ratio. A click goes to the page;
// the buttons copy it, move it up or down, add a blank page after it and delete it.
Rectangle {
    id: panel

    readonly property var controller: typeof multiPageController !== "undefined" ? multiPageController : null
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var pages: typeof multiPageModel !== "undefined" ? multiPageModel : null
    readonly property var selectedPages: typeof multiPageSelectedModel !== "undefined" ? multiPageSelectedModel : null
    property int currentPage: 0

    color: Theme.colors.darkBg

    Connections {
        target: panel.selectedPages
        function onRowsInserted() {
            var row = panel.selectedPages.get(0)
            if (row && row.page_no !== undefined)
                panel.currentPage = row.page_no
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.gapS
        spacing: Theme.gapS

        ListView {
            id: list
            objectName: "pageList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.gapS
            model: panel.pages
            delegate: Item {
                width: list.width
                height: thumb.height + Theme.gapS
                PageThumbView {
                    id: thumb
                    pageno: model.page_no !== undefined ? model.page_no : 0
                    width: Math.min(parent.width - Theme.gapS, Theme.wf(140))
                    height: width / (model.aspect_ratio > 0 ? model.aspect_ratio : 1)
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Rectangle {
                    anchors.fill: thumb
                    color: "transparent"
                    border.width: 2
                    border.color: index === panel.currentPage ? Theme.colors.btnPrimaryNormal : Theme.colors.mainBd
                }
                UiLabel {
                    anchors.left: thumb.left
                    anchors.bottom: thumb.bottom
                    anchors.margins: 2
                    role: "caption"
                    text: String(index + 1)
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: if (panel.controller) panel.controller.gotoPage(index)
                }
            }
        }

        Row {
            spacing: Theme.gapS
            UiButton {
                kind: "flat"
                text: "\u2191"
                toolTipText: Tr.s("IDS_PAGE_MOVE_UP", "Move up")
                enabled: panel.currentPage > 0
                onClicked: if (panel.controller) panel.controller.movePage(panel.currentPage, panel.currentPage - 1)
            }
            UiButton {
                kind: "flat"
                text: "\u2193"
                toolTipText: Tr.s("IDS_PAGE_MOVE_DOWN", "Move down")
                enabled: panel.pages !== null && panel.currentPage < list.count - 1
                onClicked: if (panel.controller) panel.controller.movePage(panel.currentPage, panel.currentPage + 2)
            }
            UiButton {
                kind: "flat"
                text: "\u2398"
                toolTipText: Tr.s("IDS_PAGE_COPY", "Copy page")
                enabled: list.count > 0
                onClicked: if (panel.controller) panel.controller.copyPage(panel.currentPage)
            }
            UiButton {
                objectName: "insertPageButton"
                kind: "flat"
                text: "+"
                toolTipText: Tr.s("IDS_PAGE_INSERT", "Add a page")
                enabled: list.count > 0
                onClicked: if (panel.mainWindow) panel.mainWindow.insertPageAfter(panel.currentPage)
            }
            // Real-time AI painting of the open document starts and stops here
            // (the bars above have no room left at the least window width).
            UiButton {
                objectName: "realTimeAIButton"
                readonly property var realTimeAI: typeof ZoRTAIController !== "undefined" ? ZoRTAIController : null
                readonly property bool painting: realTimeAI !== null && realTimeAI.isRTAIStarted
                kind: painting ? "primary" : "flat"
                text: "AI"
                toolTipText: painting ? Tr.s("IDS_AI_STOP_REAL_TIME_PAINTING", "Stop AI painting")
                                      : Tr.s("IDS_AI_REAL_TIME_PAINTING", "AI painting")
                enabled: list.count > 0 && realTimeAI !== null
                Accessible.name: toolTipText
                onClicked: painting ? realTimeAI.stop() : realTimeAI.start()
            }
            UiButton {
                objectName: "deletePageButton"
                kind: "flat"
                text: "\u2212"
                toolTipText: Tr.s("IDS_PAGE_DELETE", "Delete page")
                enabled: list.count > 1
                onClicked: if (panel.controller) panel.controller.deletePage(panel.currentPage)
            }
        }
    }
}
