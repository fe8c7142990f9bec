import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Uploading and exporting the current page. "Album": the page goes as a
// picture to one of the user's online albums, whose photos the page lists and
// lists again once the upload is answered. "Plug-ins": the recently used
// export plug-ins or all of them; confirming closes the page and hands the
// picture to the chosen one. Page data "section=plugins" opens the second.
UiDialog {
    id: dialog

    readonly property var win: typeof appMainWindow !== "undefined" ? appMainWindow : null
    // "album" or "plugins"; without a window there is no album to reach.
    property string section: win ? "album" : "plugins"

    pageName: "KvUploadToAlbum.qml"
    title: section === "album" ? Tr.s("IDS_UPLOAD_ALBUM_TITLE", "Upload to album")
                               : Tr.s("IDS_MENU_PLUGIN_OUTPUT", "Export with plug-ins")
    cardWidth: 420
    cardHeight: 460
    autoClose: false
    confirmText: section === "album" ? Tr.s("IDS_UPLOAD_ALBUM_BUTTON", "Upload") : Tr.s("IDS_BTN_CONFIRM", "confirm")
    confirmEnabled: section === "album"
                    ? !!win && !waiting && albumChoice.currentIndex >= 0 && photoName.text.trim() !== ""
                    : list.currentIndex >= 0 && list.count > 0
    initialFocusItem: section === "album" ? albumChoice : list

    // ---- the album ----
    // The user's albums as the back end lists them: {id, name, photos: [{title, url}]}.
    property var albums: []
    property bool loading: false
    property bool waiting: false
    property string failure: ""
    property string done: ""
    readonly property var chosenAlbum: albumChoice.currentIndex >= 0 && albumChoice.currentIndex < albums.length
                                       ? albums[albumChoice.currentIndex] : null

    function readReply(text) {
        try { return JSON.parse(text) } catch (e) { return null }
    }
    // One list request at a time: the page opening and its page data both ask.
    function refreshAlbums() {
        if (!win || loading)
            return
        loading = true
        if (!win.getAlbumList()) {
            loading = false
            failure = Tr.s("IDS_UPLOAD_ALBUM_LOGIN", "Log in to upload to your albums.")
        }
    }
    // The albums of a list answer, the chosen one kept by its id.
    function takeAlbums(reply) {
        var keep = chosenAlbum ? chosenAlbum.id : -1
        var taken = []
        var rows = reply && reply.code === 0 && Array.isArray(reply.data) ? reply.data : null
        if (!rows) {
            failure = Tr.s("IDS_NETWORK_ERROR", "Network error, please try again!")
            return
        }
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i]
            if (!row || typeof row.id !== "number")
                continue
            taken.push({ "id": row.id, "name": typeof row.name === "string" ? row.name : String(row.id),
                         "photos": Array.isArray(row.photos) ? row.photos.filter(function(p) { return !!p }) : [] })
        }
        albums = taken
        var index = taken.length > 0 ? 0 : -1
        for (var j = 0; j < taken.length; ++j) {
            if (taken[j].id === keep)
                index = j
        }
        albumChoice.currentIndex = index
    }
    function uploadPage() {
        failure = ""
        done = ""
        var name = photoName.text.trim()
        var path = win.createCloudPrintFile()
        if (path === "") {
            failure = Tr.s("IDS_UPLOAD_ALBUM_NO_PAGE", "There is no page to upload.")
            return
        }
        if (!win.uploadToAlbum(path, name, chosenAlbum.id)) {
            failure = Tr.s("IDS_UPLOAD_ALBUM_LOGIN", "Log in to upload to your albums.")
            return
        }
        waiting = true
    }
    function openAlbum() {
        waiting = false
        failure = ""
        done = ""
        if (photoName.text === "" && win && win.docInfo && typeof win.docInfo.docName === "string")
            photoName.text = win.docInfo.docName
        refreshAlbums()
    }

    // ---- the plug-ins ----
    readonly property var plugins: typeof psdPlugins !== "undefined" ? psdPlugins : null
    property string mode: "recentUse"
    readonly property var pluginModel: plugins ? plugins.listModel(mode, "Export") : null
    readonly property string note: plugins ? plugins.unsupportedPluginsNote() : ""

    function refresh() {
        if (plugins)
            plugins.getPluginModel(mode, "Export")
        list.currentIndex = -1
    }
    function showPlugins(newMode) {
        section = "plugins"
        mode = newMode
    }

    onModeChanged: refresh()
    Component.onCompleted: {
        refresh()
        if (section === "album")
            openAlbum()
    }
    onPageDataArrived: {
        section = param("section") === "plugins" || !win ? "plugins" : "album"
        if (section === "album")
            openAlbum()
    }

    onConfirmRequested: {
        if (section === "album") {
            if (chosenAlbum)
                uploadPage()
            return
        }
        var row = pluginModel && list.currentIndex >= 0 ? pluginModel.get(list.currentIndex) : null
        accept()
        if (row && plugins)
            plugins.usePlugin({"plugin_name": row.plugin_name, "plugin_path": row.plugin_path})
    }
    onCancelRequested: reject()

    Connections {
        target: dialog.win
        function onHttpPostEnd(apiType, strReply) {
            if (apiType === "getAlbumList" && dialog.loading) {
                dialog.loading = false
                dialog.takeAlbums(dialog.readReply(strReply))
            } else if (apiType === "uploadToAlbum" && dialog.waiting) {
                dialog.waiting = false
                var reply = dialog.readReply(strReply)
                if (reply && reply.code === 0) {
                    dialog.done = Tr.s("IDS_UPLOAD_ALBUM_DONE", "Uploaded to the album.")
                    dialog.refreshAlbums()
                } else {
                    dialog.failure = reply && typeof reply.result === "string" && reply.result !== ""
                                     ? reply.result : Tr.s("IDS_NETWORK_ERROR", "Network error, please try again!")
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            visible: !!dialog.win
            UiTabButton {
                objectName: "albumSection"
                text: Tr.s("IDS_UPLOAD_ALBUM_SECTION", "Album")
                checked: dialog.section === "album"
                onClicked: {
                    dialog.section = "album"
                    dialog.openAlbum()
                }
            }
            UiTabButton {
                objectName: "pluginSection"
                text: Tr.s("IDS_UPLOAD_PLUGIN_SECTION", "Plug-ins")
                checked: dialog.section === "plugins"
                onClicked: dialog.section = "plugins"
            }
            Item { Layout.fillWidth: true }
        }

        // ---- the album ----
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.gapM
            visible: dialog.section === "album"

            UiComboBox {
                id: albumChoice
                objectName: "albumChoice"
                Layout.fillWidth: true
                label: Tr.s("IDS_UPLOAD_ALBUM_CHOICE", "Album")
                model: dialog.albums.map(function(album) { return album.name })
                enabled: !dialog.waiting
            }
            UiTextField {
                id: photoName
                objectName: "photoName"
                Layout.fillWidth: true
                label: Tr.s("IDS_UPLOAD_ALBUM_NAME", "Photo name")
                maximumLength: 64
                enabled: !dialog.waiting
            }
            UiLabel {
                Layout.fillWidth: true
                role: "caption"
                text: Tr.s("IDS_UPLOAD_ALBUM_PHOTOS", "Photos in this album")
            }
            ListView {
                id: photos
                objectName: "albumPhotos"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: dialog.chosenAlbum ? dialog.chosenAlbum.photos : []
                delegate: UiLabel {
                    width: ListView.view ? ListView.view.width : 0
                    text: modelData && typeof modelData.title === "string" ? modelData.title : ""
                }
            }
            UiLabel {
                objectName: "albumState"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                visible: text !== ""
                text: dialog.waiting ? Tr.s("IDS_UPLOAD_ALBUM_WAITING", "Uploading…")
                    : dialog.loading ? Tr.s("IDS_UPLOAD_ALBUM_LOADING", "Loading your albums…")
                    : dialog.failure !== "" ? dialog.failure : dialog.done
            }
        }

        // ---- the plug-ins ----
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.gapM
            visible: dialog.section === "plugins"

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapS
                UiTabButton {
                    objectName: "recentTab"
                    text: Tr.s("IDS_MODEL_RECENT_USED", "Recent Used")
                    checked: dialog.mode === "recentUse"
                    onClicked: dialog.showPlugins("recentUse")
                }
                UiTabButton {
                    objectName: "allTab"
                    text: Tr.s("IDS_OBJLIST_ALL_PLUGINS", "All plugins")
                    checked: dialog.mode === "allPlugins"
                    onClicked: dialog.showPlugins("allPlugins")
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
}
