#pragma once

#include "ui/DialogPageFlag.h"

#include <QString>
#include <QVector>

// What a page gets in its context beyond what every page gets; the window
// publishes each item (IDialogPageHost::publishContextItem).
enum class DialogContextItem {
    MotionList,       // "motionListModel"
    SoundController,  // "soundController"
    EduController,    // "eduController"
    TextToSpeech,     // "textToSpeechController"
    PhotoList,        // "photoListModel"
    ShortcutList,     // "shortcutsModel"
    WarpControl,      // "warpUIControl"
    ColorSpace,       // the colour-space controller's context for this page
    PdfViewModel,     // "openPdfViewModel"
    ActionList,       // "actionListModel", the recorded actions' tree
    Toning,           // the toning controller's context
    Channels,         // "channelUIControl" and "channelModel"
    AdjustLayer,      // the adjustment-layer controller's context
    LayerStyle,       // the layer-style controller's context for this page
    RecordsMore,      // "fileRecordsMoreModel"
    TextFonts,        // the text font helper's context
    RawReader,        // "rawReader"
    LocalCache,       // "localCache"
    ToningPictures,   // the threshold page's picture provider
    TextMaterialClasses, // "textMaterialClassModel" and "aitextClassModel"
};

// An online material model pair a page shows: its context names and the
// material kind whose list and item models they are.
struct DialogMaterialModels
{
    QString listName;
    QString itemName;
    QString kind;
};

// The page tables of the dialog pages, by QML file name.
namespace DialogPageTable {

// The context items of a page, in table order.
QVector<DialogContextItem> contextItems(const QString &qmlName);
// The online material models of a page (published even when none of that kind exists).
QVector<DialogMaterialModels> materialModels(const QString &qmlName);
// The flags that simply follow the page's being open.
QVector<DialogPageFlag> pageFlags(const QString &qmlName);
// The name of the picture provider a page gets of its own; empty for none.
QString pictureProvider(const QString &qmlName);
// Pages that turn the shortcuts off while they are up.
bool turnsShortcutsOff(const QString &qmlName);

} // namespace DialogPageTable
