import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The batch task that turns the picked pictures: landscape or portrait (only
// those not so already), a quarter turn either way or any angle.
Item {
    id: page

    objectName: "batchRotate"
    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property int angle: horizontal.checked ? -180 : vertical.checked ? -90 : clockwise.checked ? 90
                               : anticlockwise.checked ? 270 : freeAngle.value

    function wrap(value) { return ((value % 360) + 360) % 360 }
    function start() {
        if (!mainWindow)
            return false
        var map = output.fill({ "cmdType": "BatchRotate" })
        map.angle = angle
        return mainWindow.batchProcess(map)
    }


    QQC.ButtonGroup { id: choices }

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height + 2 * Theme.pad
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: Theme.pad
            y: Theme.pad
            width: scroller.width - 2 * Theme.pad
            spacing: Theme.gapS

            UiRadioButton {
                id: horizontal
                objectName: "batchHorizontal"
                Layout.fillWidth: true
                QQC.ButtonGroup.group: choices
                checked: true
                text: Tr.s("IDS_BATCH_PIC_HORIZONTAL", "Horizontal")
            }
            UiRadioButton {
                id: vertical
                objectName: "batchVertical"
                Layout.fillWidth: true
                QQC.ButtonGroup.group: choices
                text: Tr.s("IDS_BATCH_PIC_VERTICAL", "Vertical")
            }
            UiRadioButton {
                id: clockwise
                objectName: "batchClockwise"
                Layout.fillWidth: true
                QQC.ButtonGroup.group: choices
                text: Tr.s("IDS_LABEL_FLIP_90_CLOCKWISE", "90 clockwise")
            }
            UiRadioButton {
                id: anticlockwise
                objectName: "batchAntiClockwise"
                Layout.fillWidth: true
                QQC.ButtonGroup.group: choices
                text: Tr.s("IDS_LABEL_FLIP_90_ANTI_CLOCKWISE", "90 anti-clockwise")
            }
            UiRadioButton {
                id: free
                objectName: "batchAngleFreely"
                Layout.fillWidth: true
                QQC.ButtonGroup.group: choices
                text: Tr.s("IDS_BATCH_ANGLE_ANY", "Angle Freely")
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gapS
                UiButton {
                    objectName: "batchAngleLess"
                    text: "\u221290"
                    Accessible.name: Tr.s("IDS_BATCH_ANGLE_LESS", "90 degrees less")
                    onClicked: { freeAngle.realValue = page.wrap(freeAngle.value - 90); free.checked = true }
                }
                UiSpinBox {
                    id: freeAngle
                    objectName: "batchAngle"
                    Layout.fillWidth: true
                    Accessible.name: Tr.s("IDS_BATCH_ANGLE_ANY", "Angle Freely")
                    realFrom: 0
                    realTo: 359
                    realValue: 0
                    onCommitted: free.checked = true
                }
                UiButton {
                    objectName: "batchAngleMore"
                    text: "+90"
                    Accessible.name: Tr.s("IDS_BATCH_ANGLE_MORE", "90 degrees more")
                    onClicked: { freeAngle.realValue = page.wrap(freeAngle.value + 90); free.checked = true }
                }
            }
            KvPageMoreBatchOutput {
                id: output
                Layout.fillWidth: true
                offersOverwrite: true
            }
            UiButton {
                objectName: "batchStart"
                Layout.alignment: Qt.AlignRight
                kind: "primary"
                text: Tr.s("IDS_BATCH_START", "Start")
                Accessible.name: text
                onClicked: page.start()
            }
        }
    }
}
