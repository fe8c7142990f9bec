import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import QtQuick.Templates 2.15 as T
import Velmora.Ui 1.0

// The main window's scene: the header bar over the five main pages
// (0 home, 1 edit, 2 puzzle, 3 browse, 4 batch processing); the collage, the
// browser and the batch page are panels of their own over pages 2, 3 and 4.
T.Control {
    id: root

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property int pageIndex: mainWindow ? mainWindow.mainPageIndex : 0
    // The edit page is most of the scene: a start shows the home page first
    // and builds the edit page a moment after the first frame is rendered (the
    // window puts that frame on the screen on its next update tick, a few
    // milliseconds on), or at once when the page is shown.
    property bool firstFrameDrawn: false

    Connections {
        target: root.Window.window
        enabled: !root.firstFrameDrawn
        function onAfterRendering() { firstFrameShown.start() }
    }
    Timer {
        id: firstFrameShown
        interval: 50
        onTriggered: root.firstFrameDrawn = true
    }

    palette.window: Theme.colors.mainBg
    palette.windowText: Theme.colors.mainText
    palette.base: Theme.colors.moreDarkBg
    palette.text: Theme.colors.mainText
    palette.mid: Theme.colors.mainBd
    palette.midlight: Theme.colors.newBtnLightHover
    palette.highlight: Theme.colors.layerselectedBg
    palette.highlightedText: Theme.colors.mainText
    palette.button: Theme.colors.btnDefaultNormal
    palette.buttonText: Theme.colors.btnDefaultText
    palette.toolTipBase: Theme.colors.darkBg
    palette.toolTipText: Theme.colors.mainText
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontBody

    background: Rectangle {
        color: root.palette.window
    }

    contentItem: ColumnLayout {
        spacing: 0

        KvHeaderBar {
            objectName: "headerBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.hf(56)
            pageIndex: root.pageIndex
            onPageRequested: {
                if (!root.mainWindow)
                    return
                // The collage, the browser and the batch page open their own panels.
                if (index === 2)
                    root.mainWindow.doPuzzle("")
                else if (index === 3)
                    root.mainWindow.browse()
                else if (index === 4)
                    root.mainWindow.more("")
                else
                    root.mainWindow.setPageIndex(index)
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: root.pageIndex

            KvHome {
                // With nothing open, editing starts with a new document.
                onEditRequested: {
                    if (!root.mainWindow)
                        return
                    if (root.mainWindow.documentCount() === 0)
                        root.mainWindow.doMenuNewDocument("")
                    else
                        root.mainWindow.setPageIndex(1)
                }
            }
            Loader {
                objectName: "editPageLoader"
                active: root.pageIndex === 1 || root.firstFrameDrawn
                sourceComponent: Component {
                    KvImageCombine {}
                }
            }
            // The collage page covers this page.
            Item {
                objectName: "puzzlePage"
            }
            // The picture viewer and the browser's panel cover this page.
            Item {
                objectName: "browsePage"
            }
            // The batch page covers the window.
            Item {
                objectName: "batchMainPage"
            }
        }
    }
}
