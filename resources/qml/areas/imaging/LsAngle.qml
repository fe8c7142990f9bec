import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// An angle: a dial beside a number box, either turning the other. Without the
// dial (`dial: false`) a plain number box for any small whole number.
RowLayout {
    id: control
    property string lsKey: ""
    property string label: ""
    property bool dial: true
    property int from: 0
    property int to: 360
    property bool syncing: false
    signal edited(var changes)

    function lsLoad(values) {
        var v = Number(values[lsKey])
        if (!isFinite(v))
            return
        syncing = true
        spin.realValue = Math.max(from, Math.min(to, Math.round(v)))
        syncing = false
    }
    function send() {
        var changes = {}
        changes[lsKey] = Math.round(spin.realValue)
        edited(changes)
    }

    spacing: Theme.gapM
    UiLabel {
        text: control.label
        Layout.preferredWidth: Theme.w(120)
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        elide: Text.ElideNone
    }
    Rectangle {
        id: face
        visible: control.dial
        Layout.preferredWidth: Theme.target
        Layout.preferredHeight: Theme.target
        radius: width / 2
        color: spin.palette.base
        border.color: spin.palette.mid
        border.width: Theme.px(1)
        Accessible.ignored: true
        Rectangle {
            width: face.width / 2 - Theme.px(3)
            height: Theme.px(2)
            x: face.width / 2
            y: face.height / 2 - height / 2
            color: spin.palette.text
            transformOrigin: Item.Left
            rotation: -spin.realValue
        }
        MouseArea {
            anchors.fill: parent
            function turn(mouse) {
                var a = Math.atan2(face.height / 2 - mouse.y, mouse.x - face.width / 2) * 180 / Math.PI
                spin.realValue = Math.round((a + 360) % 360)
                control.send()
            }
            onPressed: function(mouse) { turn(mouse) }
            onPositionChanged: function(mouse) { turn(mouse) }
        }
    }
    UiSpinBox {
        id: spin
        Layout.preferredWidth: Math.max(implicitWidth, Theme.target * 2 + Theme.w(60))
        Accessible.name: control.label
        realFrom: control.from
        realTo: control.to
        onValueModified: if (!control.syncing) control.send()
    }
}
