import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0
import com.kestrova.CKVAnimatedPreview 1.0

// The costumes written as an animated GIF: a preview stepped by hand or
// played, the picture's size and the play's length, the file name and
// folder, and a colour of the pictures that is to become transparent, picked
// with an eyedropper on the preview.
UiDialog {
    id: dialog

    pageName: "KvExportPortrait.qml"
    title: Tr.s("IDS_EXPORT_PORTRAIT", "Export GIF")
    cardWidth: 560
    cardHeight: 640
    autoClose: false
    confirmText: Tr.s("IDS_EXPORT", "Export")
    confirmEnabled: fileName.text.trim().length > 0 && folder.text.trim().length > 0

    readonly property var costumes: typeof animatedController !== "undefined" ? animatedController : null
    readonly property var info: costumes ? costumes.getExportPortraitInfo() : ({})
    property int index: 0
    // The colour to become transparent; a colour of no alpha shows the no-colour swatch.
    property bool noSet: true
    property color chosen: "transparent"
    property bool picking: false
    // The window's folder when the dialog opened: the folder button may change it.
    property string openedFolder: ""

    function stopPicking() {
        picking = false
        if (costumes)
            costumes.setStrawCursor(false)
    }

    Component.onCompleted: {
        openedFolder = host ? host.curDirectory : ""
        folder.text = openedFolder
        if (host)
            fileName.text = host.getDefaultFileName()
    }

    onConfirmRequested: {
        if (!costumes || fileName.text.trim().length === 0 || folder.text.trim().length === 0)
            return
        if (host && openedFolder !== "")
            host.curDirectory = openedFolder
        var transparent = noSet || chosen.a === 0
        var parameters = { "filename": fileName.text.trim(), "destDir": folder.text.trim(), "type": "GIF",
                           "noSet": transparent, "color": transparent ? "transparent" : String(chosen) }
        stopPicking()
        costumes.portraitExport(parameters)
    }
    onCancelRequested: {
        stopPicking()
        reject()
    }

    Timer {
        id: stepper
        interval: Math.max(1, dialog.info.interval || 100)
        repeat: true
        onTriggered: {
            var next = dialog.costumes.previewNext(dialog.index)
            if (next < 0)
                stop()
            else
                dialog.index = next
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        // The preview over a checkerboard, so that transparent parts show.
        Rectangle {
            id: stage
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Theme.h(160)
            color: "#ffffff"
            radius: Theme.radius
            clip: true
            Canvas {
                anchors.fill: parent
                onWidthChanged: requestPaint()
                onHeightChanged: requestPaint()
                onPaint: {
                    var ctx = getContext("2d")
                    var cell = Theme.px(12)
                    ctx.fillStyle = "#ffffff"
                    ctx.fillRect(0, 0, width, height)
                    ctx.fillStyle = "#d8d8d8"
                    for (var y = 0; y * cell < height; ++y)
                        for (var x = y % 2; x * cell < width; x += 2)
                            ctx.fillRect(x * cell, y * cell, cell, cell)
                }
            }
            CKVAnimatedPreview {
                id: preview
                objectName: "portraitExportPreview"
                anchors.fill: parent
                anchors.margins: Theme.gapS
                portraitIndex: dialog.index
            }
            // The eyedropper: the colour under the pointer, a click keeps it.
            MouseArea {
                id: pickArea
                objectName: "portraitPickArea"
                anchors.fill: preview
                visible: dialog.picking
                hoverEnabled: true
                cursorShape: Qt.CrossCursor
                onEntered: dialog.costumes.setStrawCursor(true)
                onExited: dialog.costumes.setStrawCursor(false)
                onVisibleChanged: if (!visible && dialog.costumes) dialog.costumes.setStrawCursor(false)
                onPositionChanged: dialog.chosen = dialog.costumes.getColorByPosition(Math.round(mouse.x),
                                                                                         Math.round(mouse.y))
                onClicked: dialog.picking = false
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiButton {
                objectName: "portraitExportPrev"
                text: Tr.s("IDS_VP_PREV_ONE", "Previous")
                onClicked: dialog.index = Math.max(0, dialog.costumes.previewPrev(dialog.index))
            }
            UiButton {
                objectName: "portraitExportPlay"
                text: stepper.running ? Tr.s("IDS_EXPORT_GIF_PAUSE", "Pause") : Tr.s("IDS_EXPORT_GIF_PLAY", "Play")
                onClicked: stepper.running ? stepper.stop() : stepper.start()
            }
            UiButton {
                objectName: "portraitExportNext"
                text: Tr.s("IDS_VP_NEXT_ONE", "Next")
                onClicked: dialog.index = Math.max(0, dialog.costumes.previewNext(dialog.index))
            }
            Item { Layout.fillWidth: true }
        }
        UiLabel {
            objectName: "portraitExportInfo"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            role: "caption"
            text: Tr.s("IDS_EXPORT_GIF_FILE_INFO", "File") + ":  "
                  + Tr.s("IDS_EXPORT_GIF_FILE_RESOLUTION", "Size") + " " + (dialog.info.resolution || "") + "   "
                  + Tr.s("IDS_EXPORT_GIF_FILE_DURATION", "Length") + " " + (dialog.info.duration || "") + "   "
                  + Tr.s("IDS_EXPORT_GIF_FILE_FORMAT", "Format GIF")
        }
        // The colour that becomes transparent.
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiLabel {
                text: Tr.s("IDS_EXPORT_GIF_BGCOLOR", "Transparent colour")
            }
            UiRadioButton {
                objectName: "portraitNoColour"
                text: Tr.s("IDS_EXPORT_GIF_NOSET", "None")
                checked: dialog.noSet
                onClicked: dialog.noSet = true
            }
            UiRadioButton {
                objectName: "portraitSetColour"
                text: Tr.s("IDS_EXPORT_GIF_SET_COLOR", "Colour")
                checked: !dialog.noSet
                onClicked: dialog.noSet = false
            }
            UiColorSwatch {
                objectName: "portraitColourSwatch"
                size: Theme.h(32)
                label: Tr.s("IDS_EXPORT_GIF_BGCOLOR", "Transparent colour")
                color: dialog.noSet ? "transparent" : dialog.chosen
            }
            UiButton {
                objectName: "portraitEyedropper"
                text: "\u2316"
                Accessible.name: Tr.s("IDS_EXPORT_GIF_COLOR_TIPS", "Pick the colour on the preview")
                toolTipText: Tr.s("IDS_EXPORT_GIF_COLOR_TIPS", "Pick the colour on the preview")
                onClicked: {
                    dialog.noSet = false
                    stepper.stop()
                    preview.grabToImage(function(result) {
                        dialog.costumes.setExportGIFImage(result.image)
                        dialog.picking = true
                    })
                }
            }
            Item { Layout.fillWidth: true }
        }
        UiTextField {
            id: fileName
            objectName: "portraitFileName"
            Layout.fillWidth: true
            label: Tr.s("IDS_EXPORT_GIF_FILE_NAME", "File name")
            refusedCharacters: "/\\:*?\"<>|"
            errorText: text.trim().length === 0 ? Tr.s("IDS_EXPORT_GIF_NAME_EMPTY", "A name is needed.") : ""
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiTextField {
                id: folder
                objectName: "portraitFolder"
                Layout.fillWidth: true
                label: Tr.s("IDS_EXPORT_GIF_FILE_TO", "Folder")
                errorText: text.trim().length === 0 ? Tr.s("IDS_EXPORT_GIF_FOLDER_EMPTY", "A folder is needed.") : ""
            }
            UiButton {
                objectName: "portraitChooseFolder"
                Layout.alignment: Qt.AlignBottom
                text: "\u2026"
                Accessible.name: Tr.s("IDS_FILE_BROWSE_FOLDER", "Choose a folder")
                enabled: !!dialog.host
                onClicked: {
                    var chosenFolder = dialog.host.getExistingDirectory(folder.text)
                    if (chosenFolder !== "") {
                        folder.text = chosenFolder
                        dialog.host.setCurDirectory(chosenFolder)
                    }
                }
            }
        }
    }
}
