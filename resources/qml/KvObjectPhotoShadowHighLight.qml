import QtQuick 2.15
import Velmora.Ui 1.0

// Shadows and highlights of the selected picture.
PhotoEffectDialog {
    pageName: "KvObjectPhotoShadowHighLight.qml"
    title: Tr.s("IDS_SHADOW_HIGH_LIGHT", "Shadows and highlights")
    effectType: 1015
    effectName: "IDS_SHADOW_HIGH_LIGHT"
    fields: [
        { "key": "shadow_amount", "label": Tr.s("IDS_SHADOW_AMOUNT", "Shadows"), "from": 0, "to": 100, "start": 35 },
        { "key": "shadow_tone", "label": Tr.s("IDS_SHADOW_TONE", "Shadow tone"), "from": 0, "to": 100, "start": 50 },
        { "key": "shadow_radius", "label": Tr.s("IDS_SHADOW_RADIUS", "Shadow radius"), "from": 0, "to": 200, "start": 30 },
        { "key": "highlight_amount", "label": Tr.s("IDS_HIGHLIGHT_AMOUNT", "Highlights"), "from": 0, "to": 100, "start": 0 },
        { "key": "highlight_tone", "label": Tr.s("IDS_HIGHLIGHT_TONE", "Highlight tone"), "from": 0, "to": 100, "start": 50 },
        { "key": "highlight_radius", "label": Tr.s("IDS_HIGHLIGHT_RADIUS", "Highlight radius"), "from": 0, "to": 200, "start": 30 },
        { "key": "color", "label": Tr.s("IDS_COLOR_CORRECTION", "Colour"), "from": -100, "to": 100, "start": 20 }
    ]
}
