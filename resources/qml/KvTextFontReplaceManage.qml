import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The font manager as a page: one row per numbered text, a font chooser per
// missing family. Choosing previews on the page; Replace keeps the choices in
// one undo step, Cancel takes the previews back.
UiDialog {
    id: dialog

    pageName: "KvTextFontReplaceManage.qml"
    title: Tr.s("IDS_TEXT_FONT_NOTFOUND_MANAGER", "Font Manager")
    cardWidth: 640
    cardHeight: 480
    autoClose: false
    confirmText: Tr.s("IDS_TEXT_FONT_REPLACE", "Replace")

    readonly property var fonts: typeof textFontModel !== "undefined" ? textFontModel : null
    // number -> list of chosen fonts ("" = not replaced), one per family
    property var choices: ({})
    property var records: []

    onPageDataArrived: {
        records = host ? host.getNotFoundFonts() : []
        choices = ({})
    }

    function chosenList() {
        var result = []
        for (var i = 0; i < records.length; ++i) {
            var number = Number(records[i].number)
            var families = String(records[i].fonts).split("|")
            var chosen = choices[number] || []
            var list = []
            for (var j = 0; j < families.length; ++j)
                list.push(chosen[j] ? String(chosen[j]) : "")
            result.push({ "number": number, "fonts": list })
        }
        return result
    }

    onConfirmRequested: {
        var h = host
        var list = chosenList()
        var useDefault = useDefaultFont.checked
        accept()
        if (h)
            h.replaceAllTextFont(list, useDefault, "confirm")
    }
    onCancelRequested: {
        var h = host
        reject()
        if (h)
            h.replaceAllTextFont([], false, "cancel")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        ListView {
            id: texts
            objectName: "texts"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Theme.h(120)
            clip: true
            spacing: Theme.gapM
            model: dialog.records
            delegate: ColumnLayout {
                id: textRow
                required property var modelData
                readonly property int number: Number(modelData.number)
                width: texts.width
                spacing: Theme.gapS
                UiLabel {
                    Layout.fillWidth: true
                    role: "title"
                    text: textRow.number + ". " + String(textRow.modelData.obj_name)
                }
                Repeater {
                    model: String(textRow.modelData.fonts).split("|")
                    delegate: UiComboBox {
                        required property string modelData
                        required property int index
                        Layout.fillWidth: true
                        enabled: !useDefaultFont.checked
                        label: modelData
                        model: dialog.fonts
                        textRole: "font_name"
                        currentIndex: -1
                        displayText: currentIndex < 0 ? Tr.s("IDS_NOT_REPLACE_FONT", "Do not replace") : currentText
                        onActivated: {
                            var chosen = dialog.choices[textRow.number] || []
                            chosen[index] = currentText
                            dialog.choices[textRow.number] = chosen
                            if (dialog.host)
                                dialog.host.replaceTextFont(textRow.number, modelData, currentText, "")
                        }
                    }
                }
            }
        }
        UiCheckBox {
            id: useDefaultFont
            objectName: "useDefaultFont"
            text: Tr.s("IDS_TEXT_USE_DEFAULT_FONT_REPLACE", "Replace all with the default font")
        }
    }
}
