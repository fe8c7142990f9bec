import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Velmora.Ui 1.0

// The list a block's menu field opens: a click on a row writes its value into
// the field through the code area and closes the list. The code area creates
// it under itself when asked (see CodeTabContent) and it removes itself once
// closed.
T.Popup {
    id: chooser
    objectName: "fieldChooser"

    // The code area that stores the choice, the block and its field.
    property var host: null
    property string blockId: ""
    property string slot: ""
    // Whether the choice goes into the block's "inputs" rather than its "fields".
    property bool input: false
    // The rows: [{value, text}]; the current value is marked.
    property var choices: []
    property string current: ""

    readonly property real rowHeight: Math.max(Theme.h(30), Theme.fontBody * 1.7)
    width: Math.max(Theme.w(160), Theme.fontBody * 10)
    implicitHeight: Math.min(choices.length, 10) * rowHeight + topPadding + bottomPadding
    padding: Theme.px(2)
    modal: false
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    background: Rectangle { color: Theme.colors.darkBg; border.color: Theme.colors.blackBg; radius: Theme.px(4) }

    function choose(index) {
        if (index < 0 || index >= choices.length)
            return
        if (host && input)
            host.setInputValue(blockId, slot, String(choices[index].value))
        else if (host)
            host.setFieldValue(blockId, slot, String(choices[index].value))
        close()
    }

    contentItem: ListView {
        id: rows
        objectName: "fieldChoices"
        clip: true
        implicitHeight: Math.min(chooser.choices.length, 10) * chooser.rowHeight
        model: chooser.choices
        boundsBehavior: Flickable.StopAtBounds
        Component.onCompleted: positionViewAtIndex(Math.max(0, chooser.indexOfCurrent()), ListView.Contain)
        delegate: Rectangle {
            required property var modelData
            required property int index
            objectName: "choice_" + modelData.value
            width: rows.width
            height: chooser.rowHeight
            color: rowMouse.containsMouse ? Theme.colors.btnPrimaryNormal
                 : String(modelData.value) === chooser.current ? Theme.colors.blackBg : "transparent"
            Accessible.role: Accessible.MenuItem
            Accessible.name: modelData.text
            UiLabel {
                anchors.fill: parent
                anchors.leftMargin: Theme.gapS
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                color: Theme.colors.mainText
                text: modelData.text
            }
            MouseArea {
                id: rowMouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: chooser.choose(index)
            }
        }
    }

    function indexOfCurrent() {
        for (var i = 0; i < choices.length; ++i) {
            if (String(choices[i].value) === current)
                return i
        }
        return -1
    }

    // Pop-ups close when the panel asks, and when the whole program starts.
    Connections {
        target: chooser.host ? chooser.host.ctl : null
        ignoreUnknownSignals: true
        function onNotifyHidePopup() { chooser.close() }
        function onVpTotalRunningChanged() {
            if (chooser.host.ctl.vpTotalRunning)
                chooser.close()
        }
    }

    onClosed: destroy()
    Component.onCompleted: open()
}
