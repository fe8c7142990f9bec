import QtQuick 2.15
import Velmora.Ui 1.0

// "spot color channel option": the channel dialog form for this case.
KvChannelOptionDialog {
    pageName: "KvChannelSpotColorOption.qml"
    title: Tr.s("IDS_LABEL_SPOTCOLOR_CHANNEL_OPTION", "spot color channel option")
    mode: "spotOption"
    customId: "spotColorChannel"
}
