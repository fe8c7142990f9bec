import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The projection screen's choice: a tile per display (the first, where the
// window works, and the empty places cannot be chosen), whether to show the
// user's name, and the projection itself.
Rectangle {
    id: page

    readonly property string pageName: "KvScreenlistDialog.qml"
    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var rtai: typeof ZoRTAIController !== "undefined" ? ZoRTAIController : null
    readonly property var screens: typeof screenController !== "undefined" ? screenController : null
    readonly property var rows: typeof screenListModel !== "undefined" ? screenListModel : null
    property int chosen: -1

    color: "#C0000000"

    function close() { if (host) host.closeDialog(pageName, {}) }

    Component.onCompleted: {
        for (var i = 0; rows && i < rows.length(); ++i) {
            if (rows.get(i).is_selected)
                chosen = i
        }
    }
    Component.onDestruction: if (rtai) rtai.showHideSettingDialog(true)

    Rectangle {
        anchors.centerIn: parent
        width: Theme.w(720)
        height: Theme.h(380)
        color: "#333333"
        radius: 6
        border.color: "#797979"

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Theme.gapM
            spacing: Theme.gapM

            RowLayout {
                Layout.fillWidth: true
                UiLabel {
                    Layout.fillWidth: true
                    color: "white"
                    elidesOnPurpose: true
                    text: Tr.s("IDS_AI_MULTI_SCREEN_MODE", "Multi-screen mode")
                }
                UiButton {
                    objectName: "close"
                    text: Tr.s("IDS_BTN_CLOSE", "Close")
                    onClicked: {
                        if (page.rtai)
                            page.rtai.setScreenMode(false)
                        page.close()
                    }
                }
            }
            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.gapM
                Repeater {
                    model: page.rows
                    delegate: Rectangle {
                        objectName: "screen" + index
                        readonly property bool reserve: model.is_reserve === true
                        width: Theme.w(150)
                        height: Theme.h(150)
                        radius: 6
                        color: reserve ? "#2A2A2A" : (model.is_selected ? "#027AFF" : "#4A4A4A")
                        opacity: index === 0 || reserve ? 0.5 : 1
                        Column {
                            anchors.centerIn: parent
                            spacing: 4
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                color: "white"
                                font.pixelSize: Theme.fontTitle
                                text: reserve ? "" : String(index + 1)
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                color: "white"
                                font.pixelSize: Theme.fontBody
                                text: reserve ? "" : (model.screen_width + " × " + model.screen_height)
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: index > 0 && !reserve
                            onClicked: {
                                var select = !model.is_selected
                                page.screens.setScreenSelected(index, select)
                                page.chosen = select ? index : -1
                            }
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                UiCheckBox {
                    id: userName
                    objectName: "displayUserName"
                    text: Tr.s("IDS_AI_DISPLAY_USERNAME", "Display username")
                }
                Item { Layout.fillWidth: true }
                UiButton {
                    objectName: "project"
                    kind: "primary"
                    enabled: page.chosen > 0
                    text: Tr.s("IDS_AI_PROJECTION_SCREEN", "Projection screen")
                    onClicked: {
                        if (page.rtai)
                            page.rtai.showSharePaintingDialog(page.chosen, userName.checked)
                        page.close()
                    }
                }
            }
        }
    }
}
