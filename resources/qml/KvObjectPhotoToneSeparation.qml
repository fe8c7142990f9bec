import QtQuick 2.15
import Velmora.Ui 1.0

// Posterize: the number of tone levels of the selected picture.
PhotoEffectDialog {
    pageName: "KvObjectPhotoToneSeparation.qml"
    title: Tr.s("IDS_TONE_SEPARATION", "Tone separation")
    effectType: 1010
    effectName: "IDS_TONE_SEPARATION"
    fields: [
        { "key": "level", "label": Tr.s("IDS_LEVEL", "Levels"), "from": 2, "to": 255, "start": 4 }
    ]
}
