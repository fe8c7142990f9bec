import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Templates 2.15 as T
import "PageData.js" as PageData

// Root of every dialog page: a card with a title bar, the page's content and
// Cancel / Confirm. Escape and × always cancel; Enter confirms. The page takes
// only the page data addressed to its own pageName.
FocusScope {
    id: root

    property string pageName: ""
    property string title: ""
    property real cardWidth: 480
    property real cardHeight: 260
    property bool showClose: true
    property bool showConfirm: true
    property bool showCancel: true
    property string confirmText: Tr.s("IDS_BTN_CONFIRM", "confirm")
    property string cancelText: Tr.s("IDS_BTN_CANCEL", "Cancel")
    property bool confirmEnabled: true
    property bool autoClose: true
    property bool escapeCancels: true
    // What Enter / Return does: "confirm", "dismiss" (as ×) or "none".
    property string enterAction: "confirm"
    // × and Escape cancel the page unless the page answers dismissed() itself.
    property bool dismissCancels: true
    property bool swallowKeys: true
    // "auto", "host", "card" or "none".
    property string dragMode: "auto"
    property Item initialFocusItem: null
    property string pageData: ""
    default property alias content: body.data

    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null
    // Opened over the whole window: scrim and a centred card; else the card fills the view.
    readonly property bool overWindow: width > Theme.w(cardWidth) + Theme.gapL
                                       || height > Theme.h(cardHeight) + Theme.gapL

    signal pageDataArrived()
    signal confirmRequested()
    signal cancelRequested()
    signal dismissed()
    // Live preview: controls call requestPreview() as they move; preview()
    // follows once they have rested for a moment.
    signal preview()

    function param(key) { return PageData.value(pageData, key) }
    function callerPart() { return PageData.callerPart(pageData) }

    function finish(result, extra) {
        var results = { "modal_result": result }
        if (extra) {
            for (var key in extra)
                results[key] = extra[key]
        }
        if (host)
            host.closeDialog(pageName, results)
    }
    function accept(extra) { finish("confirm", extra) }
    function reject() { finish("cancel") }
    function closeWithoutResult() { if (host) host.closeDialog(pageName, {}) }

    function requestConfirm() {
        if (!confirmEnabled)
            return
        confirmRequested()
        if (autoClose)
            accept()
    }
    function requestCancel() {
        cancelRequested()
        if (autoClose)
            reject()
    }
    function requestDismiss() {
        dismissed()
        if (dismissCancels)
            requestCancel()
    }
    function requestPreview() { previewTimer.restart() }
    function takeFocus() {
        if (initialFocusItem)
            initialFocusItem.forceActiveFocus()
        else
            root.forceActiveFocus()
    }

    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    Keys.onPressed: function(event) {
        var enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        if (event.key === Qt.Key_Escape && escapeCancels) {
            requestDismiss()
        } else if (enter && enterAction === "confirm") {
            requestConfirm()
        } else if (enter && enterAction === "dismiss") {
            requestDismiss()
        } else if (!swallowKeys) {
            return
        }
        event.accepted = true
    }

    Connections {
        target: root.host
        ignoreUnknownSignals: true
        function onSettingPageChanged(data) {
            if (PageData.value(data, "pageName") !== root.pageName)
                return
            root.pageData = data
            root.takeFocus()
            root.pageDataArrived()
        }
    }

    Component.onCompleted: takeFocus()
    Component.onDestruction: previewTimer.stop()

    Timer {
        id: previewTimer
        interval: 100
        onTriggered: root.preview()
    }

    Rectangle {
        anchors.fill: parent
        visible: root.overWindow
        color: Theme.colors.blackBg
        opacity: 0.35
        MouseArea { anchors.fill: parent }
    }

    T.Control {
        id: card
        width: root.overWindow ? Theme.w(root.cardWidth) : root.width
        // Text decides when it needs more than the design height.
        height: root.overWindow ? Math.min(root.height, Math.max(Theme.h(root.cardHeight),
                                                                 column.implicitHeight + 2 * Theme.pad))
                                : root.height
        x: root.overWindow ? Math.round((root.width - width) / 2) : 0
        y: root.overWindow ? Math.round((root.height - height) / 2) : 0

        palette.window: Theme.colors.dialogBg
        palette.windowText: Theme.colors.dialogText
        palette.base: Theme.colors.whiteBg
        palette.text: Theme.colors.blackText
        palette.mid: Theme.colors.dialogBd
        palette.midlight: Theme.colors.dialogHoverBg
        palette.highlight: Theme.colors.btnPrimaryNormal
        palette.highlightedText: Theme.colors.btnPrimaryText
        palette.button: Theme.colors.btnDefaultNormal
        palette.buttonText: Theme.colors.btnDefaultText

        background: Rectangle {
            color: card.palette.window
            radius: Theme.radius
            border.width: 1
            border.color: card.palette.mid
        }

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: Theme.pad
            spacing: Theme.gapM

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapS

                UiLabel {
                    Layout.fillWidth: true
                    role: "title"
                    text: root.title

                    MouseArea {
                        property point pressAt
                        anchors.fill: parent
                        enabled: root.dragMode !== "none"
                        onPressed: function(mouse) { pressAt = mapToGlobal(mouse.x, mouse.y) }
                        onPositionChanged: function(mouse) {
                            var now = mapToGlobal(mouse.x, mouse.y)
                            var dx = Math.round(now.x - pressAt.x)
                            var dy = Math.round(now.y - pressAt.y)
                            pressAt = now
                            if (root.dragMode === "host" || (root.dragMode === "auto" && !root.overWindow)) {
                                if (root.host)
                                    root.host.moveDialog(root.pageName, dx, dy)
                            } else {
                                card.x += dx
                                card.y += dy
                            }
                        }
                    }
                }
                UiButton {
                    visible: root.showClose
                    kind: "flat"
                    text: "\u2715"
                    toolTipText: Tr.s("IDS_EDIT_CLOSE", "close")
                    Accessible.name: toolTipText
                    focusPolicy: Qt.NoFocus
                    onClicked: root.requestDismiss()
                }
            }

            Item {
                id: body
                Layout.fillWidth: true
                Layout.fillHeight: true
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: Theme.gapS
                visible: root.showCancel || root.showConfirm

                UiButton {
                    visible: root.showCancel
                    text: root.cancelText
                    onClicked: root.requestCancel()
                }
                UiButton {
                    visible: root.showConfirm
                    kind: "primary"
                    enabled: root.confirmEnabled
                    text: root.confirmText
                    onClicked: root.requestConfirm()
                }
            }
        }
    }
}
