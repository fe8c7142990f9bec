import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// A number box with − and + buttons and an optional label before it. Reals
// are held as integers × 10^decimals; the text follows Qt.locale(). Typed
// values are clamped to the range when the text is committed (Enter or focus
// leaving); text that is no number gives back the last value. committed(value)
// comes once per change the user makes.
T.SpinBox {
    id: control

    property string label: ""
    property int decimals: 0
    property real realFrom: 0
    property real realTo: 100
    property real realStep: 1
    property real realValue: 0
    property string suffix: ""

    readonly property real factor: Math.pow(10, decimals)
    readonly property real labelSpace: labelItem.visible ? labelItem.implicitWidth + Theme.gapM : 0
    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property bool syncing: false
    // Until then the range may still be the template's: nothing is clamped.
    property bool completed: false

    signal committed(real value)

    function toReal(v) { return v / factor }
    function fromReal(r) { return Math.round(r * factor) }
    function syncFromValue() {
        if (syncing || !completed)
            return
        syncing = true
        realValue = toReal(value)
        syncing = false
    }
    function syncFromReal() {
        if (syncing || !completed)
            return
        syncing = true
        value = fromReal(realValue)
        // A value outside the range was clamped: show what is held.
        realValue = toReal(value)
        syncing = false
    }
    // Reads the typed text; the box shows the held value again in any case.
    function commitText() {
        var old = value
        var typed = textField.text.trim()
        if (suffix !== "" && typed.endsWith(suffix.trim()))
            typed = typed.substring(0, typed.length - suffix.trim().length).trim()
        var parsed = NaN
        try {
            parsed = Number.fromLocaleString(locale, typed)
        } catch (e) {
            parsed = Number(typed)
        }
        if (isFinite(parsed))
            value = Math.max(from, Math.min(to, fromReal(parsed)))
        textField.text = Qt.binding(function() { return control.displayText })
        if (value !== old)
            valueModified()
    }
    function stepTo(next) {
        var old = value
        value = Math.max(from, Math.min(to, next))
        if (value !== old)
            valueModified()
    }

    from: fromReal(realFrom)
    to: fromReal(realTo)
    stepSize: Math.max(1, fromReal(realStep))
    editable: true
    locale: Qt.locale()
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    wheelEnabled: activeFocus

    textFromValue: function(v, loc) {
        return Number(v / factor).toLocaleString(loc, "f", decimals) + suffix
    }
    valueFromText: function(text, loc) {
        var typed = text.trim()
        if (suffix !== "" && typed.endsWith(suffix.trim()))
            typed = typed.substring(0, typed.length - suffix.trim().length).trim()
        try {
            return Math.round(Number.fromLocaleString(loc, typed) * factor)
        } catch (e) {
            return value
        }
    }

    onValueChanged: syncFromValue()
    onRealValueChanged: syncFromReal()
    onFactorChanged: syncFromReal()
    onValueModified: committed(realValue)
    onActiveFocusChanged: if (!activeFocus) commitText()
    onHoveredChanged: if (host && host.setSliderComboBoxCustomCursor) host.setSliderComboBoxCustomCursor(hovered)
    Component.onCompleted: {
        completed = true
        syncFromReal()
    }

    // Home/End/Page keys step the value, also while the text has the focus;
    // Enter commits the text and goes on to the dialog (Enter confirms).
    function handleKey(event) {
        if (event.key === Qt.Key_Home)
            stepTo(from)
        else if (event.key === Qt.Key_End)
            stepTo(to)
        else if (event.key === Qt.Key_PageUp)
            stepTo(value + 10 * stepSize)
        else if (event.key === Qt.Key_PageDown)
            stepTo(value - 10 * stepSize)
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            commitText()
            return
        } else
            return
        event.accepted = true
    }
    Keys.onPressed: function(event) { handleKey(event) }

    Accessible.name: label

    implicitWidth: labelSpace + Math.max(Theme.w(140), textField.implicitWidth + up.indicator.width
                                         + down.indicator.width + Theme.gapS * 2)
    implicitHeight: Math.max(Theme.target, textField.implicitHeight + topPadding + bottomPadding)
    leftPadding: labelSpace + down.indicator.width + Theme.gapS
    rightPadding: up.indicator.width + Theme.gapS
    topPadding: Theme.px(4)
    bottomPadding: Theme.px(4)

    UiLabel {
        id: labelItem
        visible: control.label !== ""
        text: control.label
        height: control.height
        width: Math.min(implicitWidth, control.width / 2)
    }

    contentItem: TextInput {
        id: textField
        z: 2
        text: control.displayText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBody
        color: control.enabled ? control.palette.text : Theme.colors.disabledText
        selectionColor: control.palette.highlight
        selectedTextColor: control.palette.highlightedText
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        readOnly: !control.editable
        selectByMouse: true
        clip: true
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        // The box is the Tab stop; it hands its focus to the text.
        activeFocusOnTab: false
        Accessible.name: control.Accessible.name
        Keys.onPressed: function(event) { control.handleKey(event) }
    }

    down.indicator: Rectangle {
        x: control.labelSpace
        height: control.height
        implicitWidth: Theme.target
        implicitHeight: Theme.target
        radius: Theme.radius
        color: control.down.pressed ? control.palette.mid : control.palette.button
        Accessible.ignored: true
        UiLabel {
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            text: "\u2212"
            color: control.palette.buttonText
        }
    }

    up.indicator: Rectangle {
        x: control.width - width
        height: control.height
        implicitWidth: Theme.target
        implicitHeight: Theme.target
        radius: Theme.radius
        color: control.up.pressed ? control.palette.mid : control.palette.button
        Accessible.ignored: true
        UiLabel {
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            text: "+"
            color: control.palette.buttonText
        }
    }

    background: Rectangle {
        x: control.labelSpace
        width: control.width - control.labelSpace
        height: control.height
        radius: Theme.radius
        color: control.palette.base
        border.width: control.visualFocus || control.activeFocus ? Theme.focusWidth : Theme.px(1)
        border.color: control.activeFocus ? Theme.colors.primaryBd : control.palette.mid
    }
}
