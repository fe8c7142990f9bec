import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Templates 2.15 as T
import Velmora.Ui 1.0

// The brush panel of the brush and eraser tools: the brush catalogues of the
// settings store (the shipped ones and the user's own, "custom") and the
// brushes of the chosen one. A click loads that brush into the painter and
// keeps it as the current one; under "custom" a button makes a new brush from
// a picture file.
ColumnLayout {
    id: panel

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var settings: typeof appSetting !== "undefined" ? appSetting : null
    property bool erase: false
    property var catalogs: []
    property var items: []
    property int catalogIndex: 0
    property int itemIndex: -1
    readonly property bool customCatalog: catalogs.length > catalogIndex && catalogs[catalogIndex].name === "custom"

    spacing: Theme.gapS

    function reload() {
        if (!settings)
            return
        catalogs = settings.get_painter_param("catalog", "", erase)
        var current = settings.get_painter_current_param(erase)
        var catalog = current.catalog === undefined ? 0 : current.catalog
        catalogIndex = Math.max(0, Math.min(catalog, catalogs.length - 1))
        itemIndex = current.item === undefined ? -1 : current.item
        loadItems()
    }
    function loadItems() {
        var catalog = catalogs[catalogIndex]
        items = catalog && settings ? settings.get_painter_param("item", catalog.name, erase) : []
    }
    function showCatalog(index) {
        catalogIndex = index
        itemIndex = -1
        loadItems()
    }
    function choose(index) {
        var row = items[index]
        if (!row || !settings || !mainWindow)
            return
        itemIndex = index
        settings.set_painter_current_param({ "catalog": catalogIndex, "item": index }, erase)
        mainWindow.setParamForPainter({ "kpp_file": row.file_path }, "load_kpp")
    }
    function addCustom() {
        if (mainWindow)
            mainWindow.selectAddCustomPainter()
    }

    onVisibleChanged: if (visible) reload()
    onEraseChanged: if (visible) reload()
    Component.onCompleted: if (visible) reload()

    // A new custom brush becomes the current one: the list shows it.
    Connections {
        target: panel.mainWindow
        function onEraseModeChanged() { if (panel.visible) panel.reload() }
    }

    UiComboBox {
        objectName: "painterCatalog"
        Layout.fillWidth: true
        label: Tr.s("IDS_PAINTER_CATALOG", "Brushes")
        model: panel.catalogs
        textRole: "display_name"
        currentIndex: panel.catalogIndex
        onActivated: panel.showCatalog(index)
    }

    UiButton {
        objectName: "addCustomPainter"
        visible: panel.customCatalog
        text: Tr.s("IDS_PAINTER_ADD_CUSTOM", "New brush from a picture…")
        onClicked: panel.addCustom()
    }

    Flow {
        Layout.fillWidth: true
        spacing: Theme.gapS

        Repeater {
            model: panel.items

            T.Button {
                id: brush
                objectName: "painterItem_" + modelData.name
                readonly property bool current: index === panel.itemIndex
                width: Theme.wf(56)
                height: Theme.wf(56)
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.name: modelData.display_name
                onClicked: panel.choose(index)

                background: Rectangle {
                    radius: Theme.radius
                    color: brush.current ? Theme.colors.layerselectedBg
                         : brush.hovered ? Theme.colors.newBtnLightHover : "transparent"
                    border.width: brush.visualFocus ? Theme.focusWidth : 0
                    border.color: Theme.colors.primaryBd
                }
                contentItem: Item {
                    Image {
                        id: preview
                        anchors.fill: parent
                        anchors.margins: Theme.px(2)
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        sourceSize: Qt.size(width, height)
                        source: modelData.preview_path
                        Accessible.ignored: true
                    }
                    // Without a preview picture the name stands in.
                    UiLabel {
                        anchors.fill: parent
                        visible: preview.status !== Image.Ready
                        role: "caption"
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: modelData.display_name
                    }
                }
            }
        }
    }
}
