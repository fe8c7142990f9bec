/*
 * Turns one JSON resource into the category rows and block rows of the palette, and decides for
 * each row whether the current owner sees it. Both row builders read the same cached object and
 * pick a normal or a hardware key by mode. paletteRows fills in defaults, so isRowShown can take
 * its rows as complete. The visibility rule keeps no state and answers from the row and the owner
 * context alone.
 */
#include "vpfront/VPPalette.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace vppalette {

namespace {

const QJsonObject &paletteData()
{
    // Read once, on the first call, and kept for the life of the process. A file that cannot be
    // opened or parsed is kept as an empty object, so both row lists stay empty and no later call
    // tries again.
    static const QJsonObject data = [] {
        QFile file(dataFile());
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return data;
}

QStringList textList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list << item.toString();
    return list;
}

// Gives each row the same seven keys whatever the source leaves out: a source with just an
// "opcode" becomes a shown row with both flags false and empty "srcFile" and "properites". The
// label rows rely on this.
QVariantMap paletteRow(const QString &blockType, const QJsonObject &source)
{
    QVariantMap row;
    row.insert(QStringLiteral("block_type"), blockType);
    row.insert(QStringLiteral("opcode"), source.value(QStringLiteral("opcode")).toString());
    row.insert(QStringLiteral("show"), source.value(QStringLiteral("show")).toBool(true));
    row.insert(QStringLiteral("syncObj"), source.value(QStringLiteral("syncObj")).toBool(false));
    row.insert(QStringLiteral("isPageForObject"), source.value(QStringLiteral("isPageForObject")).toBool(false));
    row.insert(QStringLiteral("srcFile"), source.value(QStringLiteral("srcFile")).toString());
    row.insert(QStringLiteral("properites"), source.value(QStringLiteral("properites")).toObject().toVariantMap());
    return row;
}

bool isOneOf(const QString &opcode, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (opcode == QLatin1String(name))
            return true;
    }
    return false;
}

bool isListBlock(const QString &opcode)
{
    return isOneOf(opcode, {"list_addtolist", "list_deleteoflist", "list_deletealloflist", "list_insertatlist",
                            "list_replaceitemoflist", "list_itemoflist", "list_itemnumoflist",
                            "list_lengthoflist", "list_listcontainsitem", "list_showlist", "list_hidelist"});
}

} // namespace

QString dataFile()
{
    return QStringLiteral(":/data/vp_palette.json");
}

QVariantList categories(bool hardwareMode)
{
    const QJsonObject &data = paletteData();
    const QStringList admitted = textList(
        data.value(hardwareMode ? QStringLiteral("hardwareCategories") : QStringLiteral("normalCategories")));
    QVariantList rows;
    // The order comes from the "categories" table; the mode's list only filters it.
    for (const QJsonValue &value : data.value(QStringLiteral("categories")).toArray()) {
        const QVariantMap row = value.toObject().toVariantMap();
        if (admitted.contains(row.value(QStringLiteral("block_type")).toString()))
            rows << row;
    }
    return rows;
}

QVariantList paletteRows(bool hardwareMode)
{
    const QJsonObject &data = paletteData();
    const QJsonObject blocks = data.value(QStringLiteral("blocks")).toObject();
    QVariantList rows;
    // Unlike in categories, the mode's list sets the order here. A type without entries under
    // "blocks" still yields its label, and a shown one, because an empty list starts with anyShown
    // true.
    for (const QString &type : textList(
             data.value(hardwareMode ? QStringLiteral("hardwarePalette") : QStringLiteral("normalPalette")))) {
        const QJsonArray list = blocks.value(type).toArray();
        QJsonObject label;
        label.insert(QStringLiteral("opcode"), QString(type + QStringLiteral("-label")));
        // The label of a list that is never offered stays hidden with it.
        bool anyShown = list.isEmpty();
        // A block without "show" counts as shown, the same default as in paletteRow. The two must
        // agree, or a label could vanish above visible blocks.
        for (const QJsonValue &item : list)
            anyShown = anyShown || item.toObject().value(QStringLiteral("show")).toBool(true);
        if (!anyShown)
            label.insert(QStringLiteral("show"), false);
        rows << paletteRow(type, label);
        for (const QJsonValue &item : list)
            rows << paletteRow(type, item.toObject());
    }
    return rows;
}

bool isRowShown(const QVariantMap &row, const OwnerContext &owner)
{
    // A missing "show" reads as false here, while paletteRow writes true for it, so a row built by
    // hand has to set the key.
    if (!row.value(QStringLiteral("show")).toBool())
        return false;
    const QString opcode = row.value(QStringLiteral("opcode")).toString();
    // Decided before the "syncObj" test, which would hide a flagged row from the very owners these
    // two are meant for.
    if (isOneOf(opcode, {"selected-canvas-info", "selected-canvas-translate-info"}))
        return !owner.ownerIsObject;
    if (row.value(QStringLiteral("syncObj")).toBool() && !owner.ownerIsObject)
        return false;
    if (row.value(QStringLiteral("isPageForObject")).toBool() && owner.ownerIsObject && owner.subTypeIsPage)
        return false;
    if (opcode == QLatin1String("event_whenflagclicked"))
        return owner.pageNumber == 1;
    // Either scope is enough for the blocks: one role variable shows them even without a global
    // one. The label rows below test their own scope only.
    const bool hasVariables = owner.hasGlobalVariables || owner.hasRoleVariables;
    const bool hasLists = owner.hasGlobalLists || owner.hasRoleLists;
    if (isOneOf(opcode, {"data_changevariableby", "data_setvariableto", "data_showvariable", "data_hidevariable"}))
        return hasVariables;
    if (isListBlock(opcode))
        return hasLists;
    if (opcode == QLatin1String("global_var_label"))
        return owner.hasGlobalVariables;
    if (opcode == QLatin1String("role_var_label"))
        return owner.hasRoleVariables;
    if (opcode == QLatin1String("global_lists_label"))
        return owner.hasGlobalLists;
    if (opcode == QLatin1String("role_lists_label"))
        return owner.hasRoleLists;
    return true;
}

} // namespace vppalette
