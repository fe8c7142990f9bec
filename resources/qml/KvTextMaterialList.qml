import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Writing materials: the online text snippets and the user's own line. A
// snippet goes into the selected text or art text, or becomes a new art text
// when nothing is selected; the AI kinds ask for a generated text.
UiDialog {
    id: dialog

    pageName: "KvTextMaterialList.qml"
    title: Tr.s("IDS_TEXT_MATERIAL_TITLE", "Writing materials")
    cardWidth: 560
    cardHeight: 600
    showCancel: false
    confirmText: Tr.s("IDS_BTN_CLOSE", "Close")
    initialFocusItem: ownText

    readonly property var items: typeof textMaterialItemModel !== "undefined" ? textMaterialItemModel : null
    readonly property var aiKinds: typeof aitextClassModel !== "undefined" ? aitextClassModel : null
    readonly property var classes: typeof textMaterialClassModel !== "undefined" ? textMaterialClassModel : null
    readonly property var catagories: typeof textMaterialListModel !== "undefined" ? textMaterialListModel : null
    // The text class and category shown (-1: none chosen yet).
    property int classId: -1
    property int catagoryId: -1

    // The classes come from the library's cache; the first class and its
    // first category are shown as they arrive.
    function selectClass(index) {
        if (!host || !classes || index < 0 || index >= classes.length())
            return
        classId = Number(classes.get(index, "cid"))
        catagoryId = -1
        host.doDownloadTextMaterialType("list", classId, -1, -1, 0)
    }

    function selectCatagory(index) {
        if (!host || !catagories || index < 0 || index >= catagories.length())
            return
        catagoryId = Number(catagories.get(index, "catagoryId"))
        host.doDownloadTextMaterialType("item", classId, catagoryId, 0, 20)
    }

    function followLists() {
        if (classId < 0)
            selectClass(0)
        else if (catagoryId < 0)
            selectCatagory(0)
    }

    Component.onCompleted: {
        if (host)
            host.doDownloadTextMaterialType("root", -1, -1, -1, 0)
        followLists()
    }

    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onNotifyListModelCreated(materialType) {
            if (materialType === "text_material")
                dialog.followLists()
        }
    }

    function askAi(kind) {
        if (!host)
            return
        host.setBoolAiText(true)
        host.aiText("getAIText", kind)
    }

    onConfirmRequested: accept()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiTextField {
            id: ownText
            objectName: "ownText"
            Layout.fillWidth: true
            label: Tr.s("IDS_TEXT_MATERIAL_OWN", "Your text")
            placeholder: Tr.s("IDS_TEXT_DEFAULT_WORD", "please input text")
        }
        Flow {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiButton {
                objectName: "insertArtText"
                text: Tr.s("IDS_TEXT_MATERIAL_NEW_ARTTEXT", "New art text")
                enabled: ownText.text.length > 0
                onClicked: if (dialog.host) dialog.host.doInsertArtText(ownText.text)
            }
            UiButton {
                objectName: "writeIntoSelection"
                text: Tr.s("IDS_TEXT_MATERIAL_WRITE", "Write into selection")
                enabled: ownText.text.length > 0
                onClicked: if (dialog.host) dialog.host.doInsertWritingMaterial(ownText.text)
            }
            UiButton {
                objectName: "emptyText"
                text: Tr.s("IDS_TEXT_MATERIAL_EMPTY", "Clear text")
                onClicked: if (dialog.host) dialog.host.emptyWritingMaterial()
            }
        }
        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            text: Tr.s("IDS_TEXT_MATERIAL_ONLINE", "Online materials")
        }
        Flow {
            objectName: "textClasses"
            Layout.fillWidth: true
            spacing: Theme.gapS
            Repeater {
                model: dialog.classes
                UiTabButton {
                    required property int index
                    required property var cid
                    required property var cname
                    required property var ename
                    objectName: "textClass" + index
                    text: cname !== undefined && String(cname).length > 0 ? String(cname)
                                                                        : (ename !== undefined ? String(ename) : "")
                    checked: dialog.classId === Number(cid)
                    onClicked: dialog.selectClass(index)
                }
            }
        }
        Flow {
            objectName: "textCatagories"
            Layout.fillWidth: true
            spacing: Theme.gapS
            Repeater {
                model: dialog.catagories
                UiTabButton {
                    required property int index
                    required property var catagoryId
                    required property var name
                    objectName: "textCatagory" + index
                    text: name !== undefined ? String(name) : ""
                    checked: dialog.catagoryId === Number(catagoryId)
                    onClicked: dialog.selectCatagory(index)
                }
            }
        }
        ListView {
            id: materialList
            objectName: "materialList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            reuseItems: true
            model: dialog.items
            delegate: UiListDelegate {
                required property int index
                required property var content
                required property var sname
                objectName: "material" + index
                title: content !== undefined && String(content).length > 0 ? String(content)
                                                                          : (sname !== undefined ? String(sname) : "")
                onActivated: if (dialog.host) dialog.host.doInsertWritingMaterial(title)
            }
            UiLabel {
                anchors.fill: parent
                visible: materialList.count === 0
                wrapMode: Text.WordWrap
                role: "caption"
                text: Tr.s("IDS_TEXT_MATERIAL_NONE", "No online materials are loaded.")
            }
        }
        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            text: Tr.s("IDS_AI_TEXT_TITLE", "AI text")
        }
        Flow {
            Layout.fillWidth: true
            spacing: Theme.gapS
            Repeater {
                model: dialog.aiKinds
                UiButton {
                    required property int index
                    required property var name
                    required property var catagoryId
                    objectName: "aiKind" + index
                    text: String(name)
                    onClicked: dialog.askAi(Number(catagoryId))
                }
            }
            UiButton {
                objectName: "aiText"
                visible: !dialog.aiKinds || dialog.aiKinds.rowCount() === 0
                text: Tr.s("IDS_AI_TEXT_WRITE", "Write with AI")
                onClicked: dialog.askAi(0)
            }
        }
    }
}
