import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Export with a plug-in: the recently used export plug-ins or all of them;
// confirming closes the page and hands the picture to the chosen one.
UiDialog {
    id: dialog

    pageName: "KvUploadToAlbum.qml"
    title: Tr.s("IDS_MENU_PLUGIN_OUTPUT", "Export with plug-ins")
    cardWidth: 420
    cardHeight: 460
    autoClose: false
    confirmEnabled: list.currentIndex >= 0 && list.count > 0
    initialFocusItem: list

    readonly property var plugins: typeof psdPlugins !== "undefined" ? psdPlugins : null
    property string mode: "recentUse"
    readonly property var pluginModel: plugins ? plugins.listModel(mode, "Export") : null
    readonly property string note: plugins ? plugins.unsupportedPluginsNote() : ""

    function refresh() {
        if (plugins)
            plugins.getPluginModel(mode, "Export")
        list.currentIndex = -1
    }

    onModeChanged: refresh()
    Component.onCompleted: refresh()

    onConfirmRequested: {
        var row = pluginModel && list.currentIndex >= 0 ? pluginModel.get(list.currentIndex) : null
        accept()
        if (row && plugins)
            plugins.usePlugin({"plugin_name": row.plugin_name, "plugin_path": row.plugin_path})
    }
    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiTabButton {
                objectName: "recentTab"
                text: Tr.s("IDS_MODEL_RECENT_USED", "Recent Used")
                checked: dialog.mode === "recentUse"
                onClicked: dialog.mode = "recentUse"
            }
            UiTabButton {
                objectName: "allTab"
                text: Tr.s("IDS_OBJLIST_ALL_PLUGINS", "All plugins")
                checked: dialog.mode === "allPlugins"
                onClicked: dialog.mode = "allPlugins"
            }
            Item { Layout.fillWidth: true }
            UiButton {
                objectName: "manageButton"
                text: Tr.s("IDS_OBJLIST_MANAGE_PLUGINS", "Manage plugins")
                onClicked: if (dialog.plugins) dialog.plugins.openPluginFolder()
            }
        }

        ListView {
            id: list
            objectName: "pluginList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: -1
            model: dialog.pluginModel
            delegate: UiListDelegate {
                title: plugin_name
                subtitle: plugin_type
                selected: ListView.isCurrentItem
                onActivated: list.currentIndex = index
            }
        }

        UiLabel {
            objectName: "emptyText"
            Layout.fillWidth: true
            visible: list.count === 0
            text: Tr.s("IDS_OBJLIST_NONE", "None")
        }

        UiLabel {
            objectName: "unsupportedNote"
            Layout.fillWidth: true
            visible: dialog.note.length > 0
            wrapMode: Text.WordWrap
            text: dialog.note
        }
    }
}
