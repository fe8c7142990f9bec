import QtQuick 2.15
import Velmora.Ui 1.0

// Exposure and gamma of the selected picture.
PhotoEffectDialog {
    pageName: "KvObjectPhotoExposure.qml"
    title: Tr.s("IDS_EXPOSURE", "Exposure")
    effectType: 1013
    effectName: "IDS_EXPOSURE"
    fields: [
        { "key": "exposure", "label": Tr.s("IDS_EXPOSURE", "Exposure"), "from": -20, "to": 20, "start": 0, "decimals": 2 },
        { "key": "gamma", "label": Tr.s("IDS_LEVEL_GAMMA", "Gamma"), "from": 0.01, "to": 9.99, "start": 1, "decimals": 2 }
    ]
}
