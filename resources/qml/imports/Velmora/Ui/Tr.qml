pragma Singleton
import QtQuick 2.15

// Translated texts: Tr.s("IDS_KEY", "English default"). Bindings that call s()
// read revision, so they follow a language switch.
QtObject {
    readonly property var translator: typeof appTranslator !== "undefined" ? appTranslator : null
    property int revision: 0

    function s(key, defaultText) {
        revision
        return translator ? translator.getString(key, defaultText) : defaultText
    }

    property Connections languageWatch: Connections {
        target: typeof appSetting !== "undefined" ? appSetting : null
        ignoreUnknownSignals: true
        function onFontSizesChanged() { revision++ }
    }
}
