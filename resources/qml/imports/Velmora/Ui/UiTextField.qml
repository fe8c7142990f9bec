import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// A one-line text field with its label above and, when errorText is set, a
// warning border and the reason below. Characters in refusedCharacters are
// dropped as they are typed.
T.TextField {
    id: control

    property string label: ""
    property alias placeholder: control.placeholderText
    property string refusedCharacters: ""
    property string errorText: ""

    readonly property real labelSpace: labelItem.visible ? labelItem.implicitHeight + Theme.px(4) : 0
    readonly property real errorSpace: errorItem.visible ? errorItem.implicitHeight + Theme.px(4) : 0

    implicitWidth: Math.max(Theme.w(200), contentWidth + leftPadding + rightPadding)
    implicitHeight: labelSpace + errorSpace + Math.max(Theme.target, contentHeight + Theme.gapS * 2)
    leftPadding: Theme.gapM
    rightPadding: Theme.gapM
    topPadding: labelSpace + Theme.gapS
    bottomPadding: errorSpace + Theme.gapS
    verticalAlignment: TextInput.AlignVCenter
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontBody
    color: enabled ? palette.text : Theme.colors.disabledText
    placeholderTextColor: Theme.colors.lightText
    selectionColor: palette.highlight
    selectedTextColor: palette.highlightedText
    selectByMouse: true
    activeFocusOnTab: true

    Accessible.name: label !== "" ? label : placeholderText
    Accessible.description: errorText

    onTextEdited: {
        if (refusedCharacters === "")
            return
        var kept = ""
        for (var i = 0; i < text.length; ++i) {
            if (refusedCharacters.indexOf(text.charAt(i)) < 0)
                kept += text.charAt(i)
        }
        if (kept !== text) {
            var at = cursorPosition - (text.length - kept.length)
            text = kept
            cursorPosition = Math.max(0, Math.min(at, kept.length))
        }
    }

    UiLabel {
        id: labelItem
        visible: control.label !== ""
        width: control.width
        text: control.label
    }

    UiLabel {
        id: errorItem
        visible: control.errorText !== ""
        y: control.height - height
        width: control.width
        role: "caption"
        text: control.errorText
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: Theme.colors.btnWarningNormal
    }

    background: Rectangle {
        y: control.labelSpace
        width: control.width
        height: control.height - control.labelSpace - control.errorSpace
        radius: Theme.radius
        color: control.palette.base
        border.width: control.errorText !== "" || control.activeFocus ? Theme.focusWidth : Theme.px(1)
        border.color: control.errorText !== "" ? Theme.colors.btnWarningNormal
                    : control.activeFocus ? Theme.colors.primaryBd : control.palette.mid
    }
}
