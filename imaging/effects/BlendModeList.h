#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The blend-mode combo boxes of the layer list and the layer-style pages.
// They show 13 entries; a layer stores the blend-mode name behind the chosen
// entry, and a group offered the mixed option shows its pass-through mode on
// the first entry.
namespace BlendModeList {

constexpr int kDisplayCount = 13;

// The combo-box model: maps of "modelName" (translated) and "split_line".
QVariantList displayList();
// The stored names, in position order: empty without a selected object,
// "PassThrough" first for a group offered the mixed option.
QStringList nameList(bool hasObject, bool groupMixed);
// The stored name of a display entry; "SourceOver" for a position outside
// the list or without a selected object.
QString nameOfEntry(int entry, bool hasObject, bool groupMixed);
// The display entry that shows a stored name (exact letter case); -1 for a
// name no entry shows or without a selected object.
int entryOfName(const QString &name, bool hasObject, bool groupMixed);

} // namespace BlendModeList
