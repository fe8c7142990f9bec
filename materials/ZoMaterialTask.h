#pragma once

#include <QString>
#include <QStringList>

// Request keys of the material pages: "<class>-<category>-<position>" for a
// position of a category, "<class>-<search key>-<position>" for a position of
// a search. The pending-request map of CZoMaterialManage holds one
// CZoMaterialTaskItem per requested position.

// The most positions one range or one reply may name; larger ones are refused.
constexpr int kMaxMaterialPositions = 100000;

class CZoMaterialTaskGenerator
{
public:
    // A search range.
    CZoMaterialTaskGenerator(int classId, const QString &searchKey, int start, int count);
    // A category range.
    CZoMaterialTaskGenerator(int classId, int catagoryId, int start, int count);

    // prefix + "-" + n for n = start ... start + count - 1; empty for a count
    // of 0 or less, a negative start, or more than kMaxMaterialPositions.
    QStringList taskKeys() const;
    const QString &prefix() const { return m_prefix; }

private:
    int m_start = 0;
    int m_count = 0;
    QString m_prefix;
};

struct CZoMaterialTaskItem
{
    int classId = 0;
    int catagoryId = 0;
    int position = 0;
    bool search = false;
    QString searchKey;
    qint64 time = 0;
    bool answered = false;

    static CZoMaterialTaskItem searchEntry(int classId, const QString &searchKey);
    // The position is the key's third "-"-separated part.
    static CZoMaterialTaskItem catagoryEntry(int classId, int catagoryId, const QString &key, qint64 now);
};
