/*
 * Looks up named entities by binary search over a constant table.
 */
#include "model/Document.h"

#include <algorithm>
#include <cstring>

namespace fml {

namespace {

struct EntityRow
{
    const char *name;
    unsigned short units[4];
    int count;
};

// Rows must be in strcmp order of their names, or the binary search misses entries.
const EntityRow kEntities[] = {
#include "model/entities.inc"
};

} // namespace

QString entityText(const QString &name)
{
    const QByteArray key = name.toLatin1();
    const auto *end = kEntities + sizeof(kEntities) / sizeof(kEntities[0]);
    const auto *it = std::lower_bound(kEntities, end, key, [](const EntityRow &row, const QByteArray &k) {
        return std::strcmp(row.name, k.constData()) < 0;
    });
    if (it == end || key != it->name)
        return QString();
    // Copies count UTF-16 units, so a result may span several characters.
    return QString(reinterpret_cast<const QChar *>(it->units), it->count);
}

} // namespace fml
