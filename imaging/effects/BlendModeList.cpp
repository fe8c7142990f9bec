/*
 * Translates between combo-box positions, shown texts and stored blend-mode names. One table
 * drives the display model and both lookups, so a row's index is the position the user picks.
 * nameOfEntry goes from position to stored name and entryOfName goes back; nameList instead reads
 * the shared kBlendModeNames.
 */
#include "imaging/effects/BlendModeList.h"

#include "util/KVTranslator.h"

#include "framework/ObjectTypes.h"

#include <QVariantMap>

namespace {

struct DisplayEntry
{
    const char *key;
    const char *defaultText;
    bool splitLine;
    const char *storedName;
};

// Row order is the order on screen, and the first row must stay the normal mode, since entry 0
// doubles as pass-through for mixed groups.
const DisplayEntry kEntries[BlendModeList::kDisplayCount] = {
    {"IDS_composite_normal", "Normal", true, "SourceOver"},
    {"IDS_composite_darken", "Darken", false, "Darken"},
    {"IDS_composite_multiply", "Multiply", false, "Multiply"},
    {"IDS_composite_burn", "Burn", true, "ColorBurn"},
    {"IDS_composite_lighten", "Lighten", false, "Lighten"},
    {"IDS_composite_screen", "Screen", false, "Screen"},
    {"IDS_composite_dodge", "Color Dodge", false, "ColorDodge"},
    {"IDS_composite_linear_dodge", "Linear Dodge", true, "LinearDodge"},
    {"IDS_composite_overlay", "Overlay", false, "Overlay"},
    {"IDS_composite_soft_light", "Soft Light", false, "SoftLight"},
    {"IDS_composite_hard_light", "Hard Light", true, "HardLight"},
    {"IDS_composite_diff", "Difference", false, "Difference"},
    {"IDS_composite_exclusion", "Exclusion", true, "Exclusion"},
};

} // namespace

namespace BlendModeList {

QVariantList displayList()
{
    QVariantList list;
    CKVTranslator *translator = CKVTranslator::GetInstance();
    for (const DisplayEntry &entry : kEntries) {
        QVariantMap item;
        item.insert(QStringLiteral("modelName"),
                    translator ? translator->getString(QLatin1String(entry.key), QLatin1String(entry.defaultText))
                               : QString::fromLatin1(entry.defaultText));
        item.insert(QStringLiteral("split_line"), entry.splitLine);
        list.append(item);
    }
    return list;
}

QStringList nameList(bool hasObject, bool groupMixed)
{
    QStringList names;
    if (!hasObject)
        return names;
    // The extra name shifts the others by one, so for a mixed group a position in this list is not
    // a display entry.
    if (groupMixed)
        names.append(QString::fromLatin1(kBlendPassThrough));
    for (const char *name : kBlendModeNames)
        names.append(QString::fromLatin1(name));
    return names;
}

QString nameOfEntry(int entry, bool hasObject, bool groupMixed)
{
    if (!hasObject || entry < 0 || entry >= kDisplayCount)
        return QString::fromLatin1(kBlendModeNames[0]);
    // Must precede the table lookup, which would give "SourceOver" for entry 0.
    if (entry == 0 && groupMixed)
        return QString::fromLatin1(kBlendPassThrough);
    return QString::fromLatin1(kEntries[entry].storedName);
}

int entryOfName(const QString &name, bool hasObject, bool groupMixed)
{
    if (!hasObject)
        return -1;
    // For a mixed group both pass-through and "SourceOver" give 0. Without groupMixed,
    // pass-through matches no row and gives -1. "Multiply" gives 2 either way.
    if (groupMixed && name == QLatin1String(kBlendPassThrough))
        return 0;
    for (int entry = 0; entry < kDisplayCount; ++entry) {
        if (name == QLatin1String(kEntries[entry].storedName))
            return entry;
    }
    return -1;
}

} // namespace BlendModeList
