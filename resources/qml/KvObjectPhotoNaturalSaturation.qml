import QtQuick 2.15
import Velmora.Ui 1.0

// Vibrance and saturation of the selected picture.
PhotoEffectDialog {
    pageName: "KvObjectPhotoNaturalSaturation.qml"
    title: Tr.s("IDS_NATURAL_SATURATION", "Natural saturation")
    effectType: 1012
    effectName: "IDS_NATURAL_SATURATION"
    fields: [
        { "key": "vibrance", "label": Tr.s("IDS_NATURAL_SATURATION", "Natural saturation"), "from": -100, "to": 100, "start": 0 },
        { "key": "saturation", "label": Tr.s("IDS_SATURATION", "Saturation"), "from": -100, "to": 100, "start": 0 }
    ]
}
