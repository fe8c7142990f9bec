import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The font, size and style of the selected text or art text. The font list
// shows the recent fonts first; typing narrows it to the families whose name
// holds the text. Each change is one step the user can undo and is remembered
// for the next text. A text in a family this machine lacks is not changed:
// the window asks for a replacement first.
UiDialog {
    id: dialog

    pageName: "KvTextPanel.qml"
    title: Tr.s("IDS_TEXT_TITLE", "Text")
    cardWidth: 520
    cardHeight: 640
    showCancel: false
    confirmText: Tr.s("IDS_BTN_CLOSE", "Close")
    initialFocusItem: search

    readonly property var fonts: typeof textFontModel !== "undefined" ? textFontModel : null
    // "text" or "arttext", as the opener says.
    property string kind: "text"
    readonly property bool isArtText: kind === "arttext"
    property var record: ({})
    property bool loading: false

    function value(key, fallback) {
        var v = record[key]
        return v === undefined ? fallback : v
    }
    function reload() {
        if (!host)
            return
        loading = true
        record = isArtText ? host.getArttextParam() : host.getTextParam()
        size.realValue = Number(value("font_pointsize", 12))
        bold.checked = value("font_bold", false) === true
        italic.checked = value("font_italic", false) === true
        underline.checked = value("font_underline", false) === true
        search.text = ""
        host.initFontList(String(value("font_family", "")), false)
        loading = false
    }
    // Applies the change to the selected text and keeps it for the next one.
    function send(map) {
        if (!host || loading)
            return
        if (isArtText) {
            host.userOperRecord = { "arttextparam": map }
            var artMap = Object.assign({ "action": "confirm" }, map)
            host.setArtTextParam(artMap, false)
        } else {
            host.userOperRecord = { "textparam": map }
            host.setTextParam(map, "confirm", false)
        }
        showApplied()
    }
    // The fields show what the text took: a change it refused (a size its
    // missing fonts cannot give, say) goes back to the text's own value.
    function showApplied() {
        loading = true
        record = isArtText ? host.getArttextParam() : host.getTextParam()
        size.realValue = Number(value("font_pointsize", size.realValue))
        bold.checked = value("font_bold", bold.checked) === true
        italic.checked = value("font_italic", italic.checked) === true
        underline.checked = value("font_underline", underline.checked) === true
        loading = false
    }
    function chooseFamily(family) {
        if (family.length === 0)
            return
        send({ "font_family": family })
    }

    onPageDataArrived: {
        kind = param("kind") === "arttext" ? "arttext" : "text"
        reload()
    }
    onConfirmRequested: accept()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            text: Tr.s("IDS_TEXT_FONT", "Font")
        }
        UiTextField {
            id: search
            objectName: "fontSearch"
            Layout.fillWidth: true
            placeholderText: Tr.s("IDS_TEXT_FONT_SEARCH", "Search fonts")
            onTextEdited: {
                if (!dialog.host)
                    return
                if (text.trim().length === 0)
                    dialog.host.initFontList(String(dialog.value("font_family", "")), false)
                else
                    dialog.host.searchFont(text.trim())
            }
        }
        ListView {
            id: fontList
            objectName: "fontList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Theme.h(180)
            clip: true
            model: dialog.fonts
            ScrollBar.vertical: ScrollBar {}
            delegate: Item {
                id: row
                objectName: "fontRow_" + font_name
                width: ListView.view.width
                // Each family is shown in itself; some stand taller than others.
                readonly property int lineHeight: Math.max(Theme.h(30), Math.ceil(label.implicitHeight))
                height: lineHeight + (split_line ? Theme.h(7) : 0)
                readonly property string family: font_name
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    height: row.lineHeight
                    radius: Theme.radius
                    color: selected ? Theme.colors.layerselectedBg : (mouse.containsMouse ? Theme.colors.newBtnLightHover : "transparent")
                }
                UiLabel {
                    id: label
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.leftMargin: Theme.gapS
                    height: row.lineHeight
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    font.family: row.family
                    text: row.family
                }
                Rectangle {
                    visible: split_line
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: Theme.h(3)
                    height: 1
                    color: Theme.colors.mainBd
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: dialog.chooseFamily(row.family)
                }
            }
        }
        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            text: Tr.s("IDS_TEXT_FONT_SIZE", "Size")
        }
        UiSpinBox {
            id: size
            objectName: "fontSize"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_TEXT_FONT_SIZE", "Size")
            realFrom: 1
            realTo: 999
            onCommitted: dialog.send({ "font_pointsize": Math.round(value) })
        }
        RowLayout {
            spacing: Theme.gapL
            UiCheckBox {
                id: bold
                objectName: "bold"
                text: Tr.s("IDS_TEXT_BOLD", "Bold")
                onToggled: dialog.send({ "font_bold": checked })
            }
            UiCheckBox {
                id: italic
                objectName: "italic"
                text: Tr.s("IDS_TEXT_ITALIC", "Italic")
                onToggled: dialog.send({ "font_italic": checked })
            }
            UiCheckBox {
                id: underline
                objectName: "underline"
                visible: !dialog.isArtText
                text: Tr.s("IDS_TEXT_UNDERLINE", "Underline")
                onToggled: dialog.send({ "font_underline": checked })
            }
        }
    }
}
