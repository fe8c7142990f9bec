/*
 * Looks up painter styles through a caller-supplied row source, which lists catalogues under
 * "catalog" and a catalogue's entries under "item" plus its name. Positions in those lists
 * identify a style, and indexOfFile and styleAt convert between file path, position and record.
 */
#include "vpfront/VPPainterStyles.h"

namespace vppainter {

// Drops the first "addCustom" entry from the custom items; other requests pass through unchanged.
QVariantList painterParams(const RowSource &rows, const QString &type, const QString &key, bool erase)
{
    QVariantList list = rows(type, key, erase);
    if (type == QLatin1String("item") && key == QLatin1String("custom")) {
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).toMap().value(QStringLiteral("display_name")).toString() == QLatin1String("addCustom")) {
                list.removeAt(i);
                break;
            }
        }
    }
    return list;
}

// An index outside either list gives an empty map. Item positions count the source's own rows,
// with any "addCustom" entry still among them.
QVariantMap styleAt(const RowSource &rows, int catalogueIndex, int itemIndex)
{
    const QVariantList catalogues = rows(QStringLiteral("catalog"), QString(), false);
    if (catalogueIndex < 0 || catalogueIndex >= catalogues.size())
        return QVariantMap();
    const QVariantList items =
        rows(QStringLiteral("item"), catalogues.at(catalogueIndex).toMap().value(QStringLiteral("name")).toString(), false);
    if (itemIndex < 0 || itemIndex >= items.size())
        return QVariantMap();
    return items.at(itemIndex).toMap();
}

// The first match wins: a file found second in the third catalogue gives catagoryInx 2 and itemInx
// 1.
QVariantMap indexOfFile(const RowSource &rows, const QString &filePath)
{
    const QVariantList catalogues = rows(QStringLiteral("catalog"), QString(), false);
    bool firstHasItems = false;
    for (int i = 0; i < catalogues.size(); ++i) {
        const QVariantList items =
            rows(QStringLiteral("item"), catalogues.at(i).toMap().value(QStringLiteral("name")).toString(), false);
        if (i == 0)
            firstHasItems = !items.isEmpty();
        for (int j = 0; j < items.size(); ++j) {
            if (items.at(j).toMap().value(QStringLiteral("file_path")).toString() == filePath)
                return {{QStringLiteral("catagoryInx"), i}, {QStringLiteral("itemInx"), j}};
        }
    }
    // An unknown file falls back to the very first item, but only if it exists; otherwise the map
    // is empty.
    if (firstHasItems)
        return {{QStringLiteral("catagoryInx"), 0}, {QStringLiteral("itemInx"), 0}};
    return QVariantMap();
}

} // namespace vppainter
