import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The channel panel's pop-up menu: a transparent layer over the window that
// closes it on any click, and the menu near the panel's bottom buttons.
FocusScope {
    id: popup

    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var ctl: typeof channelUIControl !== "undefined" ? channelUIControl : null

    function close() { if (host) host.closeDialog("KvChannelMoreOptionsPanel.qml", {}) }
    function run(action) {
        if (ctl)
            action()
        close()
    }

    focus: true
    Keys.onPressed: function(event) {
        if (event.key === Qt.Key_Escape)
            close()
        event.accepted = true
    }

    MouseArea { anchors.fill: parent; onClicked: popup.close() }

    Rectangle {
        objectName: "channelMenu"
        x: Theme.w(55)
        y: parent.height - height - Theme.h(52)
        width: Theme.w(160)
        height: menu.implicitHeight + Theme.gapS * 2
        color: Theme.colors.dialogBg
        radius: Theme.px(4)
        border.color: Theme.colors.dialogBd
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            id: menu
            anchors.fill: parent
            anchors.margins: Theme.gapS
            spacing: 0

            Repeater {
                model: [
                    { key: "IDS_LABEL_ADD_CHANNEL", text: "add channel", on: "createChannelEnable", act: "alpha" },
                    { key: "IDS_LABEL_COPY_CHANNEL", text: "copy channel", on: "copyEnable", act: "copy" },
                    { key: "IDS_LABEL_DELETE_CHANNEL", text: "delete channel", on: "deleteEnable", act: "delete" },
                    { key: "", text: "", on: "", act: "" },
                    { key: "IDS_LABEL_MERGE_SPOT_COLOR_CHANNEL", text: "merge spot color channel",
                      on: "mergeSpotChannelEnable", act: "merge" },
                    { key: "IDS_LABEL_CREATE_SPOT_COLOR_CHANNEL", text: "create spot color channel",
                      on: "createChannelEnable", act: "spot" },
                    { key: "", text: "", on: "", act: "" },
                    { key: "IDS_LABEL_CHANNEL_OPTIONS", text: "channel options", on: "channelOptionEnable",
                      act: "options" }
                ]
                delegate: Item {
                    readonly property bool separator: modelData.key === ""
                    readonly property bool entryEnabled: !separator && !!popup.ctl && popup.ctl[modelData.on] === true
                    Layout.fillWidth: true
                    implicitHeight: separator ? Theme.h(9) : Theme.h(26)
                    Rectangle {
                        visible: parent.separator
                        anchors.centerIn: parent
                        width: parent.width
                        height: 1
                        color: "#666666"
                    }
                    UiButton {
                        visible: !parent.separator
                        anchors.fill: parent
                        objectName: "entry_" + modelData.act
                        kind: "flat"
                        text: Tr.s(modelData.key, modelData.text)
                        opacity: parent.entryEnabled ? 1 : 0.5
                        onClicked: {
                            if (!parent.entryEnabled)
                                return
                            var c = popup.ctl
                            var act = modelData.act
                            popup.run(function() {
                                if (act === "alpha") c.createChannel("alpha")
                                else if (act === "copy") c.copyChannel()
                                else if (act === "delete") c.deleteChannel()
                                else if (act === "merge") c.mergeSpotColorChannel()
                                else if (act === "spot") c.createChannel("spotColor")
                                else if (act === "options") c.channelOption()
                            })
                        }
                    }
                }
            }
        }
    }
}
