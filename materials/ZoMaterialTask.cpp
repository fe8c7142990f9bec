/*
 * Turns a range of positions into the string keys of the pending-request map and builds the
 * entries stored under them. A generator only keeps its range and a prefix; taskKeys() does the
 * range check and the expansion.
 */
#include "materials/ZoMaterialTask.h"

CZoMaterialTaskGenerator::CZoMaterialTaskGenerator(int classId, const QString &searchKey, int start, int count)
    : m_start(start)
    , m_count(count)
    , m_prefix(QString::number(classId) + QLatin1Char('-') + searchKey)
{
}

CZoMaterialTaskGenerator::CZoMaterialTaskGenerator(int classId, int catagoryId, int start, int count)
    : m_start(start)
    , m_count(count)
    , m_prefix(QString::number(classId) + QLatin1Char('-') + QString::number(catagoryId))
{
}

QStringList CZoMaterialTaskGenerator::taskKeys() const
{
    QStringList keys;
    // The count is checked before it is subtracted, so the sum cannot overflow. Start 99990 with
    // count 10 passes, with count 11 it is refused.
    if (m_count <= 0 || m_start < 0 || m_count > kMaxMaterialPositions
        || m_start > kMaxMaterialPositions - m_count)
        return keys;
    keys.reserve(m_count);
    for (int n = m_start; n < m_start + m_count; ++n)
        keys.append(m_prefix + QLatin1Char('-') + QString::number(n));
    return keys;
}

CZoMaterialTaskItem CZoMaterialTaskItem::searchEntry(int classId, const QString &searchKey)
{
    CZoMaterialTaskItem item;
    item.classId = classId;
    item.search = true;
    item.searchKey = searchKey;
    return item;
}

CZoMaterialTaskItem CZoMaterialTaskItem::catagoryEntry(int classId, int catagoryId, const QString &key, qint64 now)
{
    CZoMaterialTaskItem item;
    item.classId = classId;
    item.catagoryId = catagoryId;
    // Counted from the end, so a negative category does no harm: "12--1-5" still gives 5.
    item.position = key.section(QLatin1Char('-'), -1).toInt();
    item.time = now;
    return item;
}
