#pragma once

#include <QString>

// Local copies of downloaded lists: one JSON file per list kind (and name)
// under the application's data folder. Kinds and names are plain words (letters,
// digits, '_' and '-', at most 64); anything else is refused.
class CLocalJsonStore
{
public:
    // The text of the list (empty when missing or refused). A kind's own file
    // read as JSON gets an "id" of "1" when it has none; one that is not JSON
    // reads as empty.
    static QString read(const QString &fileType, const QString &fileName = QString());
    // Writes the list (with a final newline) in one step; false when refused
    // or not written. Saving the "online_image" kind's own file first removes
    // the folder's other lists whose name no "jsonId" of the new array names.
    static bool save(const QString &fileType, const QString &fileContent, const QString &fileName = QString());
    // Removes the kind's own file; false when refused or there was none.
    static bool remove(const QString &fileType);
    // Keeps a canvas preset reply ("code" 0, a "data" object whose "model"
    // lists presets with "w" and "h" of at least 1) as the "canvas_size" list;
    // false, keeping the old list, for any other reply.
    static bool acceptCanvasPresetReply(const QString &replyText);
};
