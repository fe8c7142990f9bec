import QtQuick 2.15
import Velmora.Ui 1.0
import "areas/media"

// The video files of a local folder: open a video file, or insert a listed one.
KvLocalMediaGrid {
    id: page

    kind: "video"
    listModel: typeof videoListModel !== "undefined" ? videoListModel : null
    leadingTexts: [Tr.s("IDS_FILE_OPEN_FILE", "Open file")]

    onLeadingChosen: function(row) {
        if (mainWindow && row === 0)
            mainWindow.doInsertVideoFile()
    }
}
