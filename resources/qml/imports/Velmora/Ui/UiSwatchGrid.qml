import QtQuick 2.15

// A grid of colours to pick from. model: colours (texts or colours) or
// objects {color, label}; columns; currentIndex is the selected one. The
// grid is one stop of the Tab order: arrows move, Space or Enter pick.
FocusScope {
    id: root

    property var model: []
    property int columns: 8
    property int currentIndex: -1
    property string label: ""
    property real swatchSize: Theme.target

    signal picked(color color, int index)

    readonly property int count: model ? model.length : 0

    function colourAt(i) {
        var entry = model[i]
        return entry !== null && typeof entry === "object" && entry.color !== undefined ? entry.color : entry
    }
    function labelAt(i) {
        var entry = model[i]
        return entry !== null && typeof entry === "object" && entry.label !== undefined ? entry.label : ""
    }
    function pick(i) {
        if (i < 0 || i >= count)
            return
        currentIndex = i
        picked(colourAt(i), i)
    }
    function moveBy(step) {
        if (count === 0)
            return
        var next = currentIndex < 0 ? 0 : currentIndex + step
        currentIndex = Math.max(0, Math.min(count - 1, next))
    }

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight
    activeFocusOnTab: true

    Accessible.role: Accessible.List
    Accessible.name: label

    Keys.onPressed: function(event) {
        if (event.key === Qt.Key_Left)
            moveBy(-1)
        else if (event.key === Qt.Key_Right)
            moveBy(1)
        else if (event.key === Qt.Key_Up)
            moveBy(-columns)
        else if (event.key === Qt.Key_Down)
            moveBy(columns)
        else if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            pick(currentIndex)
        else
            return
        event.accepted = true
    }

    Grid {
        id: grid
        columns: Math.max(1, root.columns)
        spacing: Theme.gapS

        Repeater {
            model: root.count
            UiColorSwatch {
                size: root.swatchSize
                color: root.colourAt(index)
                label: root.labelAt(index)
                selected: index === root.currentIndex
                focusPolicy: Qt.NoFocus
                onClicked: root.pick(index)
            }
        }
    }

    // The focus ring of the grid as a whole.
    Rectangle {
        anchors.fill: parent
        visible: root.activeFocus
        color: "transparent"
        border.width: Theme.focusWidth
        border.color: Theme.colors.primaryBd
    }
}
