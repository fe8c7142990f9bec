import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The filter plug-ins: the recently used ones or all of them, one button
// each; a click runs the plug-in on the selected picture.
UiDialog {
    id: dialog

    pageName: "KvObjectEffectPlugin.qml"
    title: Tr.s("IDS_OBJLIST_PLUGINS", "Plug-ins")
    cardWidth: 420
    cardHeight: 460
    showConfirm: false
    cancelText: Tr.s("IDS_BTN_CLOSE", "Close")
    initialFocusItem: list

    readonly property var plugins: typeof psdPlugins !== "undefined" ? psdPlugins : null
    property string mode: "recentUse"
    readonly property var pluginModel: mode === "recentUse"
                                 ? (typeof recentPluginsModel !== "undefined" ? recentPluginsModel : null)
                                 : (typeof allPluginsModel !== "undefined" ? allPluginsModel : null)
    readonly property string note: plugins ? plugins.unsupportedPluginsNote() : ""

    function refresh() {
        if (plugins)
            plugins.getPluginModel(mode, "Filter")
    }

    onModeChanged: refresh()
    Component.onCompleted: refresh()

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
            spacing: Theme.gapS
            model: dialog.pluginModel
            delegate: UiButton {
                width: ListView.view.width
                text: plugin_name
                toolTipText: plugin_name
                onClicked: if (dialog.plugins)
                               dialog.plugins.usePlugin({"usePlugin": "", "plugin_name": plugin_name,
                                                         "plugin_path": plugin_path})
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
