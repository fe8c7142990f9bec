import QtQuick 2.15
import Velmora.Ui 1.0

// One costume of the selected animated image: its picture (never cached: the
// same address shows another picture after a deletion or an edit), its name
// to edit, and edit, copy and delete. Dragging the entry and letting go over
// another entry of its list moves the costume there.
Rectangle {
    id: item

    property var controller: null
    // The entry's position in the list and the list itself (for the drop).
    property int position: -1
    property var listView: null
    property string name: ""
    property string thumbnailUrl: ""
    property int count: 0
    // The field shows the last name sent until the list is built again.
    property string shownName: name
    readonly property bool current: controller !== null && controller.animatedPortraitIndex === position

    onNameChanged: shownName = name

    function choose() {
        if (!controller)
            return
        controller.gotoAnimatedPortrait(position)
        controller.animatedPortraitIndex = position
    }

    radius: Theme.radius
    color: current ? Theme.colors.layerselectedBg : Theme.colors.moreDarkBg
    border.width: pointer.dragged ? Theme.focusWidth : 0
    border.color: Theme.colors.btnPrimaryNormal
    Accessible.role: Accessible.ListItem
    Accessible.name: shownName

    MouseArea {
        id: pointer
        property point pressedAt
        property bool dragged: false

        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onPressed: {
            pressedAt = Qt.point(mouse.x, mouse.y)
            dragged = false
        }
        onPositionChanged: {
            if (pressed && Math.abs(mouse.x - pressedAt.x) + Math.abs(mouse.y - pressedAt.y) > Theme.gapS)
                dragged = true
        }
        onReleased: {
            if (!dragged || !item.listView || !item.controller)
                return
            var at = mapToItem(item.listView.contentItem, mouse.x, mouse.y)
            var to = item.listView.indexAt(at.x, at.y)
            if (to >= 0 && to !== item.position)
                item.controller.moveAnimatedPortrait(item.position, to)
        }
        onClicked: if (!dragged) item.choose()
        onDoubleClicked: if (item.controller) item.controller.editAnimatedPortrait(item.position)
    }

    Image {
        id: picture
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: field.top
        anchors.margins: Theme.px(3)
        asynchronous: true
        cache: false
        fillMode: Image.PreserveAspectFit
        sourceSize.width: width
        sourceSize.height: height
        source: item.thumbnailUrl
    }

    // Edit, copy and delete over the picture while the pointer is on the entry.
    Row {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Theme.px(2)
        spacing: Theme.px(2)
        visible: (pointer.containsMouse || item.current) && item.controller !== null
        Repeater {
            model: [
                { "id": "edit", "glyph": "\u270e", "text": Tr.s("IDS_VP_EDIT", "Edit") },
                { "id": "copy", "glyph": "\u2398", "text": Tr.s("IDS_VP_COPY", "Copy") },
                { "id": "delete", "glyph": "\u2715", "text": Tr.s("IDS_VP_DELETE", "Delete") }
            ]
            delegate: Rectangle {
                objectName: "portraitItem_" + modelData.id
                width: Theme.h(22)
                height: width
                radius: Theme.radius
                visible: modelData.id !== "delete" || item.count > 1
                color: action.containsMouse ? Theme.colors.btnPrimaryHover : Theme.colors.darkBg
                Accessible.role: Accessible.Button
                Accessible.name: modelData.text
                UiLabel {
                    anchors.centerIn: parent
                    role: "caption"
                    text: modelData.glyph
                }
                MouseArea {
                    id: action
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        if (modelData.id === "edit")
                            item.controller.editAnimatedPortrait(item.position)
                        else if (modelData.id === "copy")
                            item.controller.copyAnimatedPortrait(item.position)
                        else
                            item.controller.delAnimatedPortrait(item.position)
                    }
                }
            }
        }
    }

    TextMetrics {
        id: metrics
        font: field.font
        elide: Text.ElideRight
        elideWidth: Math.max(0, field.width - field.leftPadding - field.rightPadding)
        text: item.shownName
        onElidedTextChanged: if (!field.activeFocus) field.text = elidedText
    }

    // The name, shortened while it does not have the focus.
    UiTextField {
        id: field
        objectName: "portraitName"
        property bool sentOnEnter: false

        function send(text) {
            item.shownName = text
            if (item.controller)
                item.controller.editNameAnimatedPortrait(item.position, text)
        }

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.px(2)
        height: Math.round(Theme.fontCaption * 2)
        implicitWidth: Theme.w(60)
        leftPadding: Theme.px(4)
        rightPadding: Theme.px(4)
        topPadding: 0
        bottomPadding: 0
        font.pixelSize: Theme.fontCaption
        horizontalAlignment: TextInput.AlignHCenter
        background: Rectangle {
            radius: Theme.radius
            color: field.activeFocus ? Theme.colors.whiteBg : "transparent"
        }
        color: field.activeFocus ? Theme.colors.blackText : Theme.colors.mainText
        Accessible.name: Tr.s("IDS_VP_PORTRAIT_NAME", "Costume name")
        Component.onCompleted: text = metrics.elidedText
        onActiveFocusChanged: {
            if (activeFocus) {
                text = item.shownName
                sentOnEnter = false
                item.choose()
                return
            }
            if (text === "")
                text = item.shownName
            if (!sentOnEnter)
                send(text)
            sentOnEnter = false
            text = metrics.elidedText
        }
        onAccepted: {
            if (text === "") {
                text = item.shownName
                return
            }
            send(text)
            sentOnEnter = true
            focus = false
        }
    }
}
