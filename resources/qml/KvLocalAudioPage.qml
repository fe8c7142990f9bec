import QtQuick 2.15
import Velmora.Ui 1.0
import "areas/media"

// The sound files of a local folder: open a sound file, record one or make one
// by text to speech, or preview and insert a listed file.
KvLocalMediaGrid {
    id: page

    kind: "audio"
    listModel: typeof audioListModel !== "undefined" ? audioListModel : null
    leadingTexts: [Tr.s("IDS_FILE_OPEN_FILE", "Open file"), Tr.s("IDS_SOUNDOBJ_GO_RECORD_AUDIO", "Record"),
                   Tr.s("IDS_TEXT_TO_SPEECH", "Text to speech")]

    readonly property var sound: typeof soundController !== "undefined" ? soundController : null

    onLeadingChosen: function(row) {
        if (!mainWindow)
            return
        if (row === 0)
            mainWindow.doInsertSoundFile()
        else if (row === 1 && sound)
            sound.doAudioRecord()
        else if (row === 2 && mainWindow.offerDialogPage("KvTextToSpeech.qml"))
            mainWindow.textToSpeech()
    }
}
