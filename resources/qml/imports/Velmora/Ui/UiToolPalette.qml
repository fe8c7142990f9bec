import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC
import QtQuick.Templates 2.15 as T

// A vertical strip of tool buttons. tools: a list of {tool, label, text} with
// an optional key for several buttons of one tool (its variants); the button
// of currentTool and currentKey is shown pressed; a press asks for its tool.
// The label names the button's glyph in its tool tip.
Rectangle {
    id: palette_

    property var tools: []
    property int currentTool: 0
    property string currentKey: ""

    signal toolRequested(int tool, string key)

    color: Theme.colors.darkBg
    implicitWidth: Theme.wf(48)

    // A strip taller than the room it has scrolls instead of spilling over
    // what lies below it.
    clip: true

    Flickable {
        id: strip
        anchors.fill: parent
        anchors.topMargin: Theme.gapS
        contentWidth: width
        contentHeight: buttons.height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: buttons
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.gapS

            Repeater {
                model: palette_.tools

                T.Button {
                    id: button
                    readonly property string key: modelData.key !== undefined ? modelData.key : ""
                    objectName: "tool_" + (key.length > 0 ? key : modelData.tool)
                    readonly property bool current: palette_.currentTool === modelData.tool
                                                    && palette_.currentKey === key

                    width: Theme.wf(40)
                    height: Theme.wf(40)
                    hoverEnabled: true
                    focusPolicy: Qt.NoFocus
                    text: modelData.text
                    Accessible.name: modelData.label
                    readonly property string toolTipText: modelData.label
                    QQC.ToolTip.visible: hovered && toolTipText.length > 0
                    QQC.ToolTip.text: toolTipText
                    QQC.ToolTip.delay: Theme.toolTipDelay
                    onClicked: palette_.toolRequested(modelData.tool, key)

                    background: Rectangle {
                        radius: Theme.radius
                        color: button.current ? Theme.colors.layerselectedBg
                             : button.hovered ? Theme.colors.newBtnLightHover : "transparent"
                    }
                    contentItem: Text {
                        text: button.text
                        color: Theme.colors.mainText
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontCaption
                        font.bold: button.current
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
