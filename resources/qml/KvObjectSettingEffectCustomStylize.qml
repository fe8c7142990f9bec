import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Stylize: repaints the selected picture in the style of a template picture,
// one of the built-in styles or a picture of the user's. Choosing a template
// or moving a degree previews; confirm keeps the style, cancel takes it back.
UiDialog {
    id: dialog

    pageName: "KvObjectSettingEffectCustomStylize.qml"
    title: Tr.s("IDS_ITEM_STYLIZE_SENIOR", "Stylize")
    cardWidth: 560
    cardHeight: 420
    autoClose: false
    initialFocusItem: template

    property bool loaded: false
    property string stylePath: ""
    readonly property var templates: host ? host.iconModelList : []

    function send(action) {
        if (loaded && host)
            host.doImageStylize(template.currentIndex, true, stylePath, Math.round(mixed.value),
                                Math.round(colour.value), action)
    }
    function pickPicture() {
        var path = host ? host.getOpenFileForAddName() : ""
        if (path !== "")
            stylePath = path
        send("preview")
    }
    function finishWith(action) {
        send(action)
        if (action === "confirm")
            accept()
        else
            reject()
    }

    onConfirmRequested: finishWith("confirm")
    onCancelRequested: finishWith("cancel")
    Component.onCompleted: loaded = true

    Timer {
        id: coalesce
        interval: 10
        onTriggered: dialog.send("preview")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiLabel {
            Layout.fillWidth: true
            text: Tr.s("IDS_LLABEL_STYLIZE_TEMPLATES", "The template")
            wrapMode: Text.WordWrap
        }
        UiComboBox {
            id: template
            objectName: "template"
            Layout.fillWidth: true
            Accessible.name: Tr.s("IDS_LLABEL_STYLIZE_TEMPLATES", "The template")
            model: dialog.templates
            textRole: "label"
            onActivated: {
                if (currentIndex === 9) {
                    dialog.pickPicture()
                } else {
                    dialog.stylePath = ""
                    dialog.send("preview")
                }
            }
        }
        UiLabel {
            Layout.fillWidth: true
            text: Tr.s("IDS_LLABEL_STYLIZE_FILE_PATH", "Template file") + ": "
                  + (dialog.stylePath !== "" ? dialog.stylePath : "\u2014")
            wrapMode: Text.WrapAnywhere
        }
        UiButton {
            objectName: "browse"
            text: Tr.s("IDS_EDIT_BROWSE", "Browse")
            Accessible.name: text
            onClicked: {
                template.currentIndex = 9
                dialog.pickPicture()
            }
        }
        UiValueSlider {
            id: mixed
            objectName: "mixed"
            Layout.fillWidth: true
            label: Tr.s("IDS_LLABEL_STYLIZE_MIXED_DEGREE", "mixed degree")
            from: 0; to: 100; value: 100; resetValue: 100
            onMoved: if (!coalesce.running) coalesce.start()
        }
        UiValueSlider {
            id: colour
            objectName: "colour"
            Layout.fillWidth: true
            label: Tr.s("IDS_LLABEL_STYLIZE_COLOR_DEGREE", "degree color")
            from: 0; to: 100; value: 0; resetValue: 0
            onMoved: if (!coalesce.running) coalesce.start()
        }
        Item { Layout.fillHeight: true }
    }
}
