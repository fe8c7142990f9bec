#pragma once

#include "blockrunner/core/BlockrunnerGlobal.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

class CVPBaseBlock;

// The blocks of one engine's program by GUID. Recent answers of find are kept
// by the address of the GUID's characters: blocks keep asking for the same
// shared GUID strings (their next and branch links), so most asks cost a
// pointer comparison. An entry holds its string, so an address seen again is
// the same unchanged text. Every change of the table forgets them. Other asks
// are answered by a hash of the GUIDs; the ordered map keeps the GUID order.
class BLOCKRUNNER_EXPORT CBlockTable
{
public:
    CBlockTable() = default;
    CBlockTable(const CBlockTable &) = delete;
    CBlockTable &operator=(const CBlockTable &) = delete;

    // The block of `guid`, or null.
    CVPBaseBlock *find(const QString &guid) const;
    // Moves on whenever the table changes: a block found while it is
    // unchanged is still the block of that GUID.
    quint64 changes() const { return m_nChanges; }
    int size() const { return m_blocks.size(); }
    // In GUID order (the order of reset calls).
    QList<CVPBaseBlock *> inOrder() const { return m_blocks.values(); }
    // Puts `block` under `guid`; answers the block it replaces (null: none).
    CVPBaseBlock *insert(const QString &guid, CVPBaseBlock *block);
    // Empties the table; answers the blocks it held, for their owner to free.
    QList<CVPBaseBlock *> takeAll();

private:
    QMap<QString, CVPBaseBlock *> m_blocks;
    QHash<QString, CVPBaseBlock *> m_byGuid;
    struct Lookup
    {
        QString guid;
        CVPBaseBlock *block = nullptr;
        quint64 table = 0; // the change count the answer belongs to
    };
    static constexpr int kLookupSlots = 64;
    mutable Lookup m_lookup[kLookupSlots];
    quint64 m_nChanges = 1;
};
