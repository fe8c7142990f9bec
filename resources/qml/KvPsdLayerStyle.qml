import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The layer-style dialog: the effect rows on the left, the page of the
// selected row on the right, the live-preview switch below. Confirm records
// one undo step for everything done since it opened; cancel puts the layer
// back as it was.
UiDialog {
    id: dialog
    pageName: "KvPsdLayerStyle.qml"
    title: Tr.s("IDS_PSD_LAYER_STYLE", "Psd Layer Style ")
    cardWidth: 740
    cardHeight: 710
    autoClose: false
    initialFocusItem: rows

    readonly property var ctl: typeof layerStyleUIControl !== "undefined" ? layerStyleUIControl : null
    readonly property var rowModel: typeof layerStyleModel !== "undefined" ? layerStyleModel : null
    // The only pages the page area loads.
    readonly property var pages: ["KvPsdLayerStyleBlendingOption.qml", "KvPsdLayerStyleBevelAndEmboss.qml",
        "KvPsdLayerStyleStroke.qml", "KvPsdLayerStyleInnerShadow.qml", "KvPsdLayerStyleInnerGlow.qml",
        "KvPsdLayerStyleSatin.qml", "KvPsdLayerStyleColorOverlay.qml", "KvPsdLayerStyleGradientOverlay.qml",
        "KvPsdLayerStylePatternOverlay.qml", "KvPsdLayerStyleOuterGlow.qml", "KvPsdLayerStyleProjection.qml"]
    property string pageFile: pages[0]

    function showPage(name) {
        // A multi-instance page stays loaded and reloads its values itself.
        pageFile = pages.indexOf(name) >= 0 ? name : ""
    }

    onConfirmRequested: {
        if (ctl)
            ctl.doPsdLayerStyle("confirm")
        finish("confirm")
    }
    onCancelRequested: {
        if (ctl)
            ctl.doPsdLayerStyle("cancel")
        finish("cancel")
    }
    // A page named in the page data is shown at once (one page of the table).
    onPageDataArrived: {
        var asked = param("page")
        if (asked && pages.indexOf(asked) >= 0)
            pageFile = asked
    }

    Connections {
        target: dialog.ctl
        ignoreUnknownSignals: true
        function onNotifySetCurrentIndex(index) { rows.currentIndex = index }
        function onNotifyShowPage(name) { dialog.showPage(name) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.gapM

            ColumnLayout {
                // The row list's width, wider where the buttons' texts need it.
                Layout.preferredWidth: Math.max(Theme.w(184), resetList.implicitWidth, deleteEffect.implicitWidth)
                Layout.minimumWidth: Layout.preferredWidth
                Layout.fillHeight: true
                spacing: Theme.gapS

                ListView {
                    id: rows
                    objectName: "rows"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: Theme.h(200)
                    clip: true
                    model: dialog.rowModel
                    activeFocusOnTab: true
                    Accessible.role: Accessible.List
                    Accessible.name: Tr.s("IDS_PSD_LAYER_STYLE", "Psd Layer Style ")
                    delegate: KvPsdLayerStyleMenuItem {}
                    Keys.onUpPressed: if (dialog.ctl && currentIndex > 0) dialog.ctl.setItemSelect(currentIndex - 1)
                    Keys.onDownPressed: if (dialog.ctl && currentIndex + 1 < count) dialog.ctl.setItemSelect(currentIndex + 1)
                    Keys.onSpacePressed: {
                        if (dialog.ctl && currentItem && currentIndex > 0)
                            dialog.ctl.setItemPreview(currentIndex, !currentItem.preview_checked)
                    }
                }
                UiButton {
                    id: resetList
                    objectName: "resetList"
                    Layout.fillWidth: true
                    text: Tr.s("IDS_RESET_LIST", "Reset list")
                    onClicked: if (dialog.ctl) dialog.ctl.resetModel()
                }
                UiButton {
                    id: deleteEffect
                    objectName: "deleteEffect"
                    Layout.fillWidth: true
                    enabled: rows.currentIndex > 0
                    text: Tr.s("IDS_DELETE_EFFECT", "Delete effect")
                    onClicked: if (dialog.ctl) dialog.ctl.deleteEffect(rows.currentIndex)
                }
            }

            Flickable {
                id: area
                objectName: "pageArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: Theme.w(200)
                Layout.minimumHeight: Theme.h(200)
                // One size for every page: the card keeps its place as pages change.
                Layout.preferredWidth: Theme.w(540)
                Layout.preferredHeight: Theme.h(560)
                clip: true
                // Sliders give way first; a page wider still scrolls sideways.
                contentWidth: loader.width
                contentHeight: loader.item ? loader.item.implicitHeight : 0
                boundsBehavior: Flickable.StopAtBounds

                Loader {
                    id: loader
                    objectName: "page"
                    // The page's own width, taken once its layout has settled: read in
                    // this binding it would feed back on itself where labels wrap.
                    property real needed: 0
                    function measure() { needed = item ? item.implicitWidth : 0 }
                    width: Math.max(area.width, needed)
                    onLoaded: measure()
                    height: item ? item.implicitHeight : 0
                    source: dialog.pageFile
                    Connections {
                        target: loader.item
                        ignoreUnknownSignals: true
                        function onImplicitWidthChanged() { Qt.callLater(loader.measure) }
                    }
                }
            }
        }

        UiCheckBox {
            id: previewBox
            objectName: "previewBox"
            text: Tr.s("IDS_HUE_SATURATION_PREVIEW", "Preview")
            checked: dialog.ctl ? dialog.ctl.getPreviewState() : true
            onToggled: if (dialog.ctl) dialog.ctl.setPreview(checked)
        }
    }
}
