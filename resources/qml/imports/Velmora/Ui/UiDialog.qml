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

    // What the card's content asks for, taken once the layout has settled:
    // read in the card's own height binding it would feed back on itself.
    property real neededHeight: 0
    property real neededWidth: 0
    // What the card takes beside its content (margins, title row, buttons),
    // taken with the rest once the layout has settled. A page taller than the
    // room left scrolls its content (see bodyRoom).
    property real chromeHeight: 2 * Theme.pad + 2 * Theme.target + 2 * Theme.gapM
    // The most height the content can have with the whole card in the page.
    readonly property real bodyRoom: Math.max(0, height - chromeHeight)
    function measure() {
        neededWidth = column.implicitWidth
        neededHeight = column.implicitHeight
        chromeHeight = 2 * Theme.pad + titleRow.height + column.spacing
                       + (buttonRow.visible ? buttonRow.height + column.spacing : 0)
    }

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
        width: root.overWindow ? Math.min(root.width, Math.max(Theme.w(root.cardWidth),
                                                               root.neededWidth + 2 * Theme.pad))
                               : root.width
        // Text decides when it needs more than the design height.
        height: root.overWindow ? Math.min(root.height, Math.max(Theme.h(root.cardHeight),
                                                                 root.neededHeight + 2 * Theme.pad))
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
            onImplicitHeightChanged: Qt.callLater(root.measure)
            onImplicitWidthChanged: Qt.callLater(root.measure)
            Component.onCompleted: root.measure()

            RowLayout {
                id: titleRow
                Layout.fillWidth: true
                spacing: Theme.gapS

                UiLabel {
                    Layout.fillWidth: true
                    role: "title"
                    text: root.title
                    // A long title takes a second line rather than losing its end.
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    elide: Text.ElideNone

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
                // Content fills the body; the body asks for the content's own height.
                Layout.minimumHeight: {
                    var most = 0
                    for (var i = 0; i < children.length; ++i)
                        most = Math.max(most, children[i].implicitHeight)
                    return most
                }
                Layout.minimumWidth: {
                    var most = 0
                    for (var i = 0; i < children.length; ++i)
                        most = Math.max(most, children[i].implicitWidth)
                    return most
                }
            }

            RowLayout {
                id: buttonRow
                Layout.alignment: Qt.AlignRight
                spacing: Theme.gapS
                visible: root.showCancel || root.showConfirm

                UiButton {
                    objectName: "dialogCancelButton"
                    visible: root.showCancel
                    text: root.cancelText
                    onClicked: root.requestCancel()
                }
                UiButton {
                    objectName: "dialogConfirmButton"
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
