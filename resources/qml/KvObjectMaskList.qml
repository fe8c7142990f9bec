import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The mask list of the selected picture: the user's custom masks (the only
// category until the online materials come), "no mask", the custom-mask page
// and the mask setup.
ColumnLayout {
    id: list

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property var masks: []

    function refresh() {
        if (!mainWindow)
            return
        mainWindow.rebuildMaskObject()
        masks = mainWindow.getCustomMaskList()
    }

    spacing: Theme.gapS
    Component.onCompleted: refresh()
    onVisibleChanged: if (visible) refresh()

    Connections {
        target: list.mainWindow
        ignoreUnknownSignals: true
        function onSetCustomMaskUpdates() { list.refresh() }
    }

    UiLabel {
        Layout.fillWidth: true
        role: "caption"
        text: Tr.s("IDS_CUSTOM_MASK", "custom mask") + " (" + list.masks.length + ")"
    }
    Flow {
        objectName: "customMaskList"
        Layout.fillWidth: true
        spacing: Theme.gapS
        Repeater {
            model: list.masks
            delegate: Rectangle {
                required property var modelData
                required property int index
                objectName: "customMask_" + modelData.id
                width: Theme.w(56)
                height: Theme.w(56)
                color: mouse.containsMouse ? Theme.colors.newBtnLightHover : Theme.colors.darkBg
                Accessible.role: Accessible.Button
                Accessible.name: modelData.id
                Image {
                    anchors.fill: parent
                    anchors.margins: Theme.px(3)
                    fillMode: Image.PreserveAspectFit
                    source: modelData.thumb
                    cache: false
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onClicked: function(mouse) {
                        if (!list.mainWindow)
                            return
                        if (mouse.button === Qt.RightButton) {
                            list.mainWindow.doDeleteCustomMaskFile(modelData.file, index)
                            list.refresh()
                        } else {
                            list.mainWindow.applyMaskToObject(modelData.mask)
                        }
                    }
                }
            }
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: Theme.gapS
        UiButton {
            objectName: "maskNone"
            text: Tr.s("IDS_PICTURE_MASK_CANCEL", "no mask")
            onClicked: if (list.mainWindow) list.mainWindow.applyMaskToObject("original-image.jpg")
        }
        UiButton {
            objectName: "maskCustomNew"
            text: Tr.s("IDS_OBJLIST_SETMASK", "Custom mask")
            onClicked: if (list.mainWindow) list.mainWindow.showCustomMaskDialog()
        }
        UiButton {
            objectName: "maskSetup"
            text: Tr.s("IDS_BUTTON_MASKSETUP_TITLE", "advanced settings")
            onClicked: if (list.mainWindow) list.mainWindow.doMaskSetup()
        }
    }
}
