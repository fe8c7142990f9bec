import QtQuick 2.15
import Velmora.Ui 1.0

// "create channel": the channel dialog form for this case.
KvChannelOptionDialog {
    pageName: "KvChannelCreate.qml"
    title: Tr.s("IDS_CREATE_CHANNEL", "create channel")
    mode: "createAlpha"
    customId: "createAlphaChannel"
}
