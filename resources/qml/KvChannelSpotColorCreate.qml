import QtQuick 2.15
import Velmora.Ui 1.0

// "create spot color channel": the channel dialog form for this case.
KvChannelOptionDialog {
    pageName: "KvChannelSpotColorCreate.qml"
    title: Tr.s("IDS_CREATE_SPOT_COLOR_CHANNEL", "create spot color channel")
    mode: "createSpot"
    customId: "createSpotColorChannel"
}
