import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The settings of the selected art text: spacing, line distance, bold,
// italic, vertical writing, alignment, outline and fill. Each change is one
// step the user can undo, and is remembered for the next art text.
UiDialog {
    id: dialog

    pageName: "KvArtTextPanel.qml"
    title: Tr.s("IDS_ARTTEXT_TITLE", "Art text")
    cardWidth: 560
    cardHeight: 600
    showCancel: false
    confirmText: Tr.s("IDS_BTN_CLOSE", "Close")
    initialFocusItem: letterSpacing

    readonly property var letterSpacings: [200, 100, 75, 50, 25, 10, 0, -10, -25, -50, -75, -100]
    readonly property var rowSpacings: [0, 6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 30, 36, 48, 60, 72]
    readonly property var alignments: [1, 4, 2, 8]
    readonly property var colours: ["#FF0000", "#FF8000", "#FFD700", "#00A000", "#00B0F0", "#0050D0",
                                    "#8000C0", "#FFFFFF", "#808080", "#000000"]
    property var record: ({})
    property bool loading: false

    function value(key, fallback) {
        var v = record[key]
        return v === undefined ? fallback : v
    }
    function indexIn(list, v) {
        var i = list.indexOf(Number(v))
        return i < 0 ? 0 : i
    }
    function colourIndex(v) {
        if (v === undefined || String(v).length === 0)
            return -1
        for (var i = 0; i < colours.length; ++i) {
            if (Qt.colorEqual(v, colours[i]))
                return i
        }
        return -1
    }
    function reload() {
        if (!host)
            return
        loading = true
        record = host.getArttextParam()
        letterSpacing.currentIndex = indexIn(letterSpacings, value("font_letterspacing", 100))
        rowSpacing.currentIndex = indexIn(rowSpacings, value("font_rowspacing", 0))
        bold.checked = value("font_bold", false) === true
        italic.checked = value("font_italic", false) === true
        vertical.checked = value("font_somehow", false) === true
        alignment.currentIndex = indexIn(alignments, value("textalignment", 1))
        outlineWidth.realValue = Number(value("pen_width", 1))
        outlineColour.currentIndex = colourIndex(value("pen_color", ""))
        fillColour.currentIndex = colourIndex(value("fillcolor", value("color", "")))
        loading = false
    }
    // Applies the change to the selected art text and keeps it for the next one.
    function send(map) {
        if (!host || loading)
            return
        host.setArtTextParam(map, false)
        host.userOperRecord = { "arttextparam": map }
    }

    onPageDataArrived: reload()
    onConfirmRequested: accept()

    Connections {
        target: dialog.host
        function onUpdateArtTextAttribute() {
            if (!dialog.loading)
                dialog.record = dialog.host.arttextAttribute
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiLabel {
            objectName: "noArtText"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            role: "caption"
            visible: dialog.host !== null && dialog.host.selectObjCount !== 1
            text: Tr.s("IDS_ARTTEXT_SELECT_FIRST", "Select an art text to change it.")
        }
        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            wrapMode: Text.WordWrap
            text: Tr.s("IDS_ARTTEXT_LETTER_SPACING", "Spacing")
        }
        UiComboBox {
            id: letterSpacing
            objectName: "letterSpacing"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_ARTTEXT_LETTER_SPACING", "Spacing")
            model: dialog.letterSpacings
            onActivated: dialog.send({ "font_letterspacing": dialog.letterSpacings[index],
                                       "font_rowspacing": dialog.rowSpacings[rowSpacing.currentIndex] })
        }
        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            wrapMode: Text.WordWrap
            text: Tr.s("IDS_ARTTEXT_ROW_SPACING", "Line distance")
        }
        UiComboBox {
            id: rowSpacing
            objectName: "rowSpacing"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_ARTTEXT_ROW_SPACING", "Line distance")
            model: dialog.rowSpacings
            onActivated: dialog.send({ "font_letterspacing": dialog.letterSpacings[letterSpacing.currentIndex],
                                       "font_rowspacing": dialog.rowSpacings[index] })
        }
        RowLayout {
            spacing: Theme.gapL
            UiCheckBox {
                id: bold
                objectName: "bold"
                text: Tr.s("IDS_TEXT_BOLD", "Bold")
                onToggled: dialog.send({ "font_bold": checked, "font_italic": italic.checked })
            }
            UiCheckBox {
                id: italic
                objectName: "italic"
                text: Tr.s("IDS_TEXT_ITALIC", "Italic")
                onToggled: dialog.send({ "font_bold": bold.checked, "font_italic": checked })
            }
            UiCheckBox {
                id: vertical
                objectName: "vertical"
                text: Tr.s("IDS_TEXT_VERTICAL_WRITING", "Vertical")
                onToggled: dialog.send({ "font_somehow": checked })
            }
        }
        UiComboBox {
            id: alignment
            objectName: "alignment"
            Layout.fillWidth: true
            label: Tr.s("IDS_TEXT_ALIGNMENT", "Alignment")
            model: [Tr.s("IDS_TEXT_ALIGN_LEFT", "Left"), Tr.s("IDS_TEXT_ALIGN_CENTER", "Centre"),
                    Tr.s("IDS_TEXT_ALIGN_RIGHT", "Right"), Tr.s("IDS_TEXT_ALIGN_JUSTIFY", "Justified")]
            onActivated: dialog.send({ "textalignment": dialog.alignments[index] })
        }
        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            wrapMode: Text.WordWrap
            text: Tr.s("IDS_ARTTEXT_OUTLINE_WIDTH", "Outline width")
        }
        UiSpinBox {
            id: outlineWidth
            objectName: "outlineWidth"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_ARTTEXT_OUTLINE_WIDTH", "Outline width")
            realFrom: 0
            realTo: 100
            suffix: " px"
            onCommitted: dialog.send({ "pen_width": Math.round(value) })
        }
        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            text: Tr.s("IDS_ARTTEXT_OUTLINE_COLOR", "Outline colour")
        }
        UiSwatchGrid {
            id: outlineColour
            objectName: "outlineColour"
            Layout.fillWidth: true
            label: Tr.s("IDS_ARTTEXT_OUTLINE_COLOR", "Outline colour")
            columns: 10
            swatchSize: Theme.w(30)
            model: dialog.colours
            onPicked: dialog.send({ "pen_color": dialog.colours[index] })
        }
        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            text: Tr.s("IDS_ARTTEXT_FILL_COLOR", "Fill colour")
        }
        UiSwatchGrid {
            id: fillColour
            objectName: "fillColour"
            Layout.fillWidth: true
            label: Tr.s("IDS_ARTTEXT_FILL_COLOR", "Fill colour")
            columns: 10
            swatchSize: Theme.w(30)
            model: dialog.colours
            onPicked: dialog.send({ "fillcolor": dialog.colours[index], "color": dialog.colours[index] })
        }
        Item { Layout.fillHeight: true }
    }
}
