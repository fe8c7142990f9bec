import QtQuick 2.15
import Velmora.Ui 1.0

// "channel option": the channel dialog form for this case.
KvChannelOptionDialog {
    pageName: "KvChannelAlphaOption.qml"
    title: Tr.s("IDS_LABEL_CHANNEL_OPTION", "channel option")
    mode: "alphaOption"
    customId: "alphaChannel"
}
