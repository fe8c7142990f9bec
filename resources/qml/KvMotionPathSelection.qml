import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The paths of the selected object's motion: every object of the page that
// can be a path, the used ones first in the order they are followed. A switch
// uses a path, a drag onto another row moves it there; "Draw path" draws a new
// line for the object; Confirm writes the used paths into the object.
UiDialog {
    id: dialog

    pageName: "KvMotionPathSelection.qml"
    title: Tr.s("IDS_MOTION_SELECTPATH", "Select path")
    cardWidth: 520
    cardHeight: 460
    showConfirm: false
    showCancel: false
    autoClose: false

    readonly property var paths: typeof motionListModel !== "undefined" ? motionListModel : null

    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiLabel {
            objectName: "noPaths"
            Layout.fillWidth: true
            visible: !dialog.paths || pathList.count === 0
            wrapMode: Text.WordWrap
            role: "caption"
            text: Tr.s("IDS_MOTION_NO_PATH", "There is no path on this page yet. Draw one.")
        }

        ListView {
            id: pathList
            objectName: "pathList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.gapS
            model: dialog.paths
            delegate: Item {
                id: rowItem
                width: pathList.width
                height: Theme.target + Theme.gapS
                readonly property int rowIndex: index

                DropArea {
                    anchors.fill: parent
                    keys: ["motionPath"]
                    onDropped: function(drop) {
                        const from = drop.source ? drop.source.rowIndex : -1
                        if (dialog.host && from >= 0 && from !== rowItem.rowIndex)
                            dialog.host.moveMotionItem(from, rowItem.rowIndex, 1)
                    }
                }
                Rectangle {
                    id: handle
                    width: rowItem.width
                    height: rowItem.height
                    color: Theme.colors.darkBg
                    radius: Theme.radius
                    readonly property int rowIndex: rowItem.rowIndex
                    Drag.active: dragArea.drag.active
                    Drag.keys: ["motionPath"]
                    Drag.source: handle
                    Drag.hotSpot.x: width / 2
                    Drag.hotSpot.y: height / 2

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: Theme.gapS
                        spacing: Theme.gapS
                        Image {
                            Layout.preferredWidth: Theme.target
                            Layout.preferredHeight: Theme.target
                            fillMode: Image.PreserveAspectFit
                            source: image_url || ""
                        }
                        UiLabel {
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            text: name || guid
                        }
                        UiSwitch {
                            objectName: "pathUsed_" + rowItem.rowIndex
                            Accessible.name: name || guid
                            checked: used
                            onToggled: if (dialog.host) dialog.host.useMotionItem(rowItem.rowIndex, !used)
                        }
                    }
                    MouseArea {
                        id: dragArea
                        anchors.fill: parent
                        anchors.rightMargin: Theme.target * 2
                        drag.target: handle
                        drag.axis: Drag.YAxis
                        onReleased: {
                            handle.Drag.drop()
                            handle.x = 0
                            handle.y = 0
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.gapM
            UiButton {
                objectName: "drawPath"
                text: Tr.s("IDS_MOTION_DRAW_PATH", "Draw path")
                onClicked: {
                    if (dialog.host)
                        dialog.host.drawLineForPath()
                    dialog.reject()
                }
            }
            UiButton {
                objectName: "cancelPaths"
                text: Tr.s("IDS_BTN_CANCEL", "Cancel")
                onClicked: dialog.reject()
            }
            UiButton {
                objectName: "confirmPaths"
                kind: "primary"
                text: Tr.s("IDS_BTN_CONFIRM", "Confirm")
                onClicked: {
                    if (dialog.host)
                        dialog.host.setMotionPath()
                    dialog.accept()
                }
            }
        }
    }
}
