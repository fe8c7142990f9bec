import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The new-document dialog: the canvas presets in tabs (the material library's
// "new_create" lists: the back end's sizes, recently used, favourites), then
// title, size in a unit, resolution, background and colour mode. Confirm
// writes docInfo, enters the size among the recently used ones and asks the
// window for the edit page, which then makes the document.
UiDialog {
    id: dialog

    pageName: "KvNewImage.qml"
    title: Tr.s("IDS_NEW_DOCUMENT", "New")
    cardWidth: 520
    cardHeight: 640
    autoClose: false

    readonly property var colourControl: typeof colorspaceControl !== "undefined" ? colorspaceControl : null
    readonly property string modeName: colourMode.currentIndex === 1 ? "CMYK" : "RGB"
    readonly property var presetTabs: typeof newCreateListModel !== "undefined" ? newCreateListModel : null
    readonly property var presets: typeof newCreateItemModel !== "undefined" ? newCreateItemModel : null
    readonly property var units: ["pixel", "inch", "mm", "cm", "point"]

    function selectTab(index) {
        if (host && host.selectMaterialList)
            host.selectMaterialList("new_create", index)
    }

    // A preset fills the size, resolution, background and colour mode.
    function applyPreset(entry) {
        widthField.text = String(entry.w)
        heightField.text = String(entry.h)
        ratioField.text = String(entry.dpi > 0 ? entry.dpi : 72)
        ratioUnit.currentIndex = 0
        var at = units.indexOf(entry.sizeUnit)
        unit.currentIndex = at >= 0 ? at : 0
        background.currentIndex = entry.bgColor === "transparent" ? 1 : 0
        colourMode.currentIndex = entry.colorMode === "CMYK" ? 1 : 0
        if (entry.title && nameField.text.length === 0)
            nameField.text = entry.title
    }

    // The installed profiles of the chosen colour mode, the one last assigned
    // to a file without a profile (else the working space) preselected.
    function reloadProfiles() {
        profile.model = colourControl ? colourControl.getColorspaceNameList(modeName) : []
        profile.currentIndex = colourControl ? colourControl.getModelCurrentIndex(modeName) : -1
    }

    Component.onCompleted: {
        reloadProfiles()
        if (colourControl)
            colourControl.qmlNotifyInit(true)
    }

    // Pixels per unit at the given resolution (pixels per inch).
    function toPixels(value, unit, ppi) {
        switch (unit) {
        case 1: return value * ppi            // inches
        case 2: return value * ppi / 25.4     // millimetres
        case 3: return value * ppi / 2.54     // centimetres
        case 4: return value * ppi / 72       // points
        default: return value                 // pixels
        }
    }

    function complain(key) {
        if (host)
            host.showMessage(Tr.s("IDS_MSGBOX_INFO_TITLE", "info"), Tr.s(key, "input invalid"), "OK", "INFO")
    }

    onConfirmRequested: {
        var w = Number(widthField.text)
        var h = Number(heightField.text)
        var r = Number(ratioField.text)
        if (!(w > 349)) { complain("IDS_DOCMENT_WIDTH_INPUT_INVALID"); return }
        if (!(h > 349)) { complain("IDS_DOCMENT_HEIGHT_INPUT_INVALID"); return }
        if (!(r > 0)) { complain("IDS_DOCMENT_RATIO_INPUT_INVALID"); return }
        var ppi = ratioUnit.currentIndex === 1 ? r * 25.4 : r
        var name = nameField.text.length > 0 ? nameField.text : Tr.s("IDS_USER_NULL_IMAGENAME", "unnamed")
        var transparent = background.currentIndex === 1
        if (host && host.addToUserRecendUsed) {
            var sizeUnit = units[unit.currentIndex]
            host.addToUserRecendUsed(JSON.stringify({
                "name": name, "title": name, "w": w, "h": h, "dpi": Math.round(ppi),
                "sizeUnit": sizeUnit, "dpiUnit": "pixel/inch",
                "bgColor": transparent ? "transparent" : "white", "colorMode": modeName,
                "direction": w >= h ? "H" : "V", "icon": "",
                "desc": w + "*" + h + sizeUnit + "@" + Math.round(ppi) + "dpi"
            }))
        }
        if (host) {
            host.docInfo = {
                "docName": name,
                "docWidth": Math.round(toPixels(w, unit.currentIndex, ppi)),
                "docHeight": Math.round(toPixels(h, unit.currentIndex, ppi)),
                "docRatio": Math.round(ppi),
                "docDirect": 0,
                "docBgColor": transparent ? "#00ffffff" : "#ffffff",
                "docColorSpace": colourMode.currentIndex,
                "docProfile": profile.currentIndex >= 0 ? profile.currentText : ""
            }
        }
        finish("confirm")
        if (host)
            host.newDocument()
    }
    onCancelRequested: reject()

    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onNotifyCloseNewImage() { dialog.closeWithoutResult() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        QQC.TabBar {
            id: presetTabBar
            objectName: "presetTabs"
            Layout.fillWidth: true
            visible: count > 0
            onCurrentIndexChanged: dialog.selectTab(currentIndex)
            Repeater {
                model: dialog.presetTabs
                QQC.TabButton {
                    text: listName
                    width: implicitWidth
                }
            }
        }

        ListView {
            id: presetList
            objectName: "presetList"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.h(64)
            visible: presetTabBar.count > 0
            orientation: ListView.Horizontal
            spacing: Theme.gapS
            clip: true
            model: dialog.presets
            delegate: QQC.Button {
                height: presetList.height
                text: (name ? name : "") + "\n" + w + " × " + h
                Accessible.name: text
                onClicked: dialog.applyPreset(dialog.presets.get(index))
            }
        }

        GridLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            columns: 2
            columnSpacing: Theme.gapM
            rowSpacing: Theme.gapS

            UiLabel { text: Tr.s("IDS_DOCUMENT_TITLE", "Title") }
            QQC.TextField {
                id: nameField
                objectName: "nameField"
                Accessible.name: Tr.s("IDS_DOCUMENT_TITLE", "Title")
                Layout.fillWidth: true
                placeholderText: Tr.s("IDS_USER_NULL_IMAGENAME", "unnamed")
            }

            UiLabel { text: Tr.s("IDS_DOCUMENT_UNIT", "Unit") }
            QQC.ComboBox {
                id: unit
                objectName: "unitBox"
                Accessible.name: Tr.s("IDS_DOCUMENT_UNIT", "Unit")
                Layout.fillWidth: true
                model: [Tr.s("IDS_UNIT_PIXEL", "Pixels"), Tr.s("IDS_UNIT_INCH", "Inches"),
                        Tr.s("IDS_UNIT_MM", "Millimetres"), Tr.s("IDS_UNIT_CM", "Centimetres"),
                        Tr.s("IDS_UNIT_POINT", "Points")]
            }

            UiLabel { text: Tr.s("IDS_DOCUMENT_WIDTH", "Width") }
            QQC.TextField {
                id: widthField
                objectName: "widthField"
                Accessible.name: Tr.s("IDS_DOCUMENT_WIDTH", "Width")
                Layout.fillWidth: true
                text: dialog.host ? String(dialog.host.docInfo.docWidth) : "1280"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }

            UiLabel { text: Tr.s("IDS_DOCUMENT_HEIGHT", "Height") }
            QQC.TextField {
                id: heightField
                objectName: "heightField"
                Accessible.name: Tr.s("IDS_DOCUMENT_HEIGHT", "Height")
                Layout.fillWidth: true
                text: dialog.host ? String(dialog.host.docInfo.docHeight) : "720"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }

            UiLabel { text: Tr.s("IDS_DOCUMENT_RESOLUTION", "Resolution") }
            RowLayout {
                Layout.fillWidth: true
                QQC.TextField {
                    id: ratioField
                    objectName: "ratioField"
                    Accessible.name: Tr.s("IDS_DOCUMENT_RESOLUTION", "Resolution")
                    Layout.fillWidth: true
                    text: dialog.host ? String(dialog.host.docInfo.docRatio) : "300"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                }
                QQC.ComboBox {
                    id: ratioUnit
                    Accessible.name: Tr.s("IDS_DOCUMENT_RESOLUTION", "Resolution")
                    model: [Tr.s("IDS_UNIT_PPI", "Pixels/inch"), Tr.s("IDS_UNIT_PPMM", "Pixels/mm")]
                }
            }

            UiLabel { text: Tr.s("IDS_DOCUMENT_BACKGROUND", "Background") }
            QQC.ComboBox {
                id: background
                objectName: "backgroundBox"
                Accessible.name: Tr.s("IDS_DOCUMENT_BACKGROUND", "Background")
                Layout.fillWidth: true
                model: [Tr.s("IDS_BACKGROUND_WHITE", "White"), Tr.s("IDS_BACKGROUND_TRANSPARENT", "Transparent")]
            }

            UiLabel { text: Tr.s("IDS_DOCUMENT_COLORMODE", "Colour mode") }
            QQC.ComboBox {
                id: colourMode
                objectName: "colourModeBox"
                Accessible.name: Tr.s("IDS_DOCUMENT_COLORMODE", "Colour mode")
                Layout.fillWidth: true
                model: ["RGB", "CMYK"]
                onActivated: dialog.reloadProfiles()
            }

            UiLabel { text: Tr.s("IDS_COLORSPACE_PROFILE", "Colour profile") }
            KvProfileComboBox {
                id: profile
                objectName: "profileBox"
                Accessible.name: Tr.s("IDS_COLORSPACE_PROFILE", "Colour profile")
                Layout.fillWidth: true
                Layout.maximumWidth: Theme.w(360)
            }
        }
    }
}
