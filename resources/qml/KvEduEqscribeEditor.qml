import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC
import QtQuick.Layouts 1.15
import com.kestrova.QFormulatorEditItem 1.0
import Velmora.Ui 1.0

// The math formula editor over the window: a new formula ("editType=create",
// the default) or the selected one ("editType=edit"). The symbol groups and
// their symbols come from the formula controller, which moves the formula
// between the editor and the object on OK.
UiDialog {
    id: dialog

    readonly property var formulas: typeof eduController !== "undefined" ? eduController : null
    readonly property string editType: param("editType") || "create"
    readonly property bool creating: editType === "create"
    // The question waiting for Yes.
    property var onYes: null

    pageName: "KvEduEqscribeEditor.qml"
    objectName: "eqscribeEditor"
    title: Tr.s("IDS_EDUOBJ_MATH_0", "Math Formula")
    cardWidth: 856
    cardHeight: 636
    dragMode: "card"
    autoClose: false
    enterAction: "none"
    swallowKeys: false
    confirmText: Tr.s("IDS_BTN_CONFIRM", "OK")
    cancelText: Tr.s("IDS_BTN_CANCEL", "Cancel")
    initialFocusItem: editor

    function close() { closeWithoutResult() }
    function ask(text, then) {
        onYes = then
        question.text = text
        question.visible = true
    }
    // 1 the close button, 2 Yes, 3 No: only Yes goes on.
    function answer(result) {
        question.visible = false
        var then = onYes
        onYes = null
        if (result === 2 && then)
            then()
    }
    function toast(text) {
        toastText.text = text
        toastTimer.restart()
    }
    function importFile() {
        ask(Tr.s("IDS_MATH_FORMULA_OVERWRITE_PROMPT", "Overwrite prompt"), function() {
            var path = dialog.host ? dialog.host.importEqscribeFile() : ""
            if (path !== "" && dialog.formulas)
                dialog.formulas.setImportFile(path)
        })
    }
    function clearFormula() {
        ask(Tr.s("IDS_MATH_FORMULA_CLEAR_PROMPT", "Clear prompt"), function() {
            if (dialog.formulas)
                dialog.formulas.doClear()
        })
    }

    onPageDataArrived: if (formulas) formulas.controlInit(editor, creating)
    onCancelRequested: {
        if (creating || (formulas && formulas.modified))
            ask(Tr.s("IDS_EQSCRIBE_MODIFIED_TIPS", "Sure to cancel"), close)
        else
            close()
    }
    onConfirmRequested: {
        if (formulas) {
            if (creating)
                formulas.createContent()
            else
                formulas.saveContent()
        }
        close()
    }

    Connections {
        target: dialog.formulas
        ignoreUnknownSignals: true
        function onCopyEvent() { dialog.toast(Tr.s("IDS_EQSCRIBE_COPY_TIPS", "Copied")) }
        function onPasteEvent() { dialog.toast(Tr.s("IDS_EQSCRIBE_PASTE_TIPS", "Pasted")) }
        function onNotice(text) { dialog.toast(text) }
    }
    Timer {
        id: toastTimer
        interval: 2000
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiLabel {
            role: "caption"
            text: Tr.s("IDS_MATH_FORMULA_EDIT_AREA", "Formula Edit Area")
        }
        QQC.ScrollView {
            id: editArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Theme.h(160)
            clip: true
            contentWidth: Math.max(editArea.availableWidth, editor.implicitWidth)
            contentHeight: Math.max(editArea.availableHeight, editor.implicitHeight)
            background: Rectangle {
                color: Theme.colors.whiteBg
                border.width: 1
                border.color: Theme.colors.dialogBd
            }

            QFormulatorEditItem {
                id: editor
                objectName: "formulaEditor"
                width: editArea.contentWidth
                height: editArea.contentHeight
                focus: true
            }
        }
        Flow {
            objectName: "symbolGroups"
            Layout.fillWidth: true
            spacing: Theme.px(4)

            Repeater {
                model: dialog.formulas ? dialog.formulas.buttonList : []
                delegate: KvEduPaletteButton {
                    readonly property bool current: dialog.formulas && dialog.formulas.buttonIndex === index
                    active: current
                    iconSource: current ? modelData.iconactive : modelData.icon
                    fallbackText: String(index + 1)
                    toolTipText: modelData.label
                    onClicked: dialog.formulas.buttonIndex = index
                }
            }
        }
        Flow {
            objectName: "symbols"
            Layout.fillWidth: true
            spacing: Theme.px(4)

            Repeater {
                model: dialog.formulas ? dialog.formulas.subButtonList : []
                delegate: KvEduPaletteButton {
                    iconSource: modelData.icon
                    fallbackText: modelData.content.indexOf("0x") >= 0
                                  ? String.fromCharCode(parseInt(modelData.content, 16)) : ""
                    toolTipText: modelData.label
                    onClicked: dialog.formulas.doSubButtonClicked(modelData.content)
                }
            }
        }
        RowLayout {
            spacing: Theme.gapS

            UiButton {
                objectName: "eqscribeImport"
                text: Tr.s("IDS_MATH_FORMULA_IMPORT", "Import")
                toolTipText: Tr.s("IDS_MATH_FORMULA_IMPORT_TIPS", "Import mml")
                onClicked: dialog.importFile()
            }
            UiButton {
                objectName: "eqscribeClear"
                text: Tr.s("IDS_MATH_FORMULA_CLEAR", "Clear")
                onClicked: dialog.clearFormula()
            }
            UiButton {
                objectName: "eqscribeCopy"
                text: Tr.s("IDS_FILE_COPY", "Copy")
                onClicked: if (dialog.formulas) dialog.formulas.doCopy()
            }
            UiButton {
                objectName: "eqscribePaste"
                text: Tr.s("IDS_FILE_PASTE", "Paste")
                onClicked: if (dialog.formulas) dialog.formulas.doPaste()
            }
            Item { Layout.fillWidth: true }
            UiLabel {
                id: toastText
                objectName: "eqscribeToast"
                visible: toastTimer.running
                Layout.maximumWidth: Theme.w(360)
                elide: Text.ElideRight
            }
        }
    }

    // The dialog's own question: over the card, answered 1, 2 or 3.
    Rectangle {
        id: question
        objectName: "eqscribeQuestion"
        property alias text: questionText.text

        parent: dialog
        anchors.fill: parent
        visible: false
        z: 10
        color: "#60000000"

        MouseArea { anchors.fill: parent }
        Rectangle {
            anchors.centerIn: parent
            width: Theme.w(400)
            height: box.implicitHeight + 2 * Theme.pad
            radius: Theme.radius
            color: Theme.colors.dialogBg
            border.width: 1
            border.color: Theme.colors.dialogBd

            ColumnLayout {
                id: box
                anchors.fill: parent
                anchors.margins: Theme.pad
                spacing: Theme.gapM

                RowLayout {
                    Layout.fillWidth: true
                    UiLabel {
                        Layout.fillWidth: true
                        role: "title"
                        text: Tr.s("IDS_MATH_FORMULA_OVERWRITE_TIPS", "Overwrite tips")
                    }
                    UiButton {
                        objectName: "questionClose"
                        kind: "flat"
                        text: "\u2715"
                        onClicked: dialog.answer(1)
                    }
                }
                UiLabel {
                    id: questionText
                    objectName: "questionText"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: Theme.gapS
                    UiButton {
                        objectName: "questionNo"
                        text: Tr.s("IDS_BTN_NO", "No")
                        onClicked: dialog.answer(3)
                    }
                    UiButton {
                        objectName: "questionYes"
                        kind: "primary"
                        text: Tr.s("IDS_BTN_YES", "Yes")
                        onClicked: dialog.answer(2)
                    }
                }
            }
        }
    }
}
