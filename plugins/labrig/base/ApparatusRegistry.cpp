/*
 * Keeps one process-wide table from apparatus type numbers to the functions that create them.
 * File-level registrations fill it through add, and the queries and create read it afterwards. A
 * number may lie in the fixed ranges and still have no creator; create then answers null.
 */
#include "plugins/labrig/base/ApparatusRegistry.h"

#include <QHash>

#include <algorithm>

namespace {

struct Range
{
    int first;
    int last;
};

constexpr Range kTable[] = {{100, 114}, {200, 207}, {300, 302}, {400, 407}, {500, 510}, {600, 607}, {700, 714}};

QHash<int, CApparatusRegistry::Creator> &creators()
{
    // Built on first use, so registrations in other source files may run before this file's
    // statics are set up.
    static QHash<int, CApparatusRegistry::Creator> table;
    return table;
}

} // namespace

bool CApparatusRegistry::inTable(int type)
{
    for (const Range &range : kTable) {
        if (type >= range.first && type <= range.last)
            return true;
    }
    return false;
}

bool CApparatusRegistry::isBuilt(int type)
{
    return creators().contains(type);
}

QList<int> CApparatusRegistry::builtTypes()
{
    QList<int> types = creators().keys();
    std::sort(types.begin(), types.end());
    return types;
}

CSVGBase *CApparatusRegistry::create(int type, CSVGObj *owner)
{
    const Creator creator = creators().value(type, nullptr);
    return creator ? creator(owner) : nullptr;
}

void CApparatusRegistry::add(int type, Creator creator)
{
    // Registering a type again replaces its earlier creator.
    if (inTable(type) && creator)
        creators().insert(type, creator);
}
