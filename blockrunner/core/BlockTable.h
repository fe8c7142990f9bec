#pragma once

#include "blockrunner/core/BlockrunnerGlobal.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSharedPointer>
#include <QString>

class CVPBaseBlock;
struct CParsedBlock;
struct CParsedProgram;

// The blocks of one engine's program by GUID. Recent answers of find are kept
// by the address of the GUID's characters: blocks keep asking for the same
// shared GUID strings (their next and branch links), so most asks cost a
// pointer comparison. An entry holds its string, so an address seen again is
// the same unchanged text. Every change of the table forgets them. Other asks
// are answered by a hash of the GUIDs; the ordered map keeps the GUID order.
// A block of a shared parsed program may wait to be made until it is first
// found (addUnmade): an engine then builds only the blocks its scripts reach
// (a clone, most of whose original's scripts never start in it).
class BLOCKRUNNER_EXPORT CBlockTable
{
public:
    // Makes the block of `parsed` for `owner` (null: none).
    using Maker = CVPBaseBlock *(*)(void *owner, const CParsedBlock &parsed);

    CBlockTable() = default;
    CBlockTable(const CBlockTable &) = delete;
    CBlockTable &operator=(const CBlockTable &) = delete;

    // The block of `guid`, or null.
    CVPBaseBlock *find(const QString &guid) const;
    // Moves on whenever the table changes: a block found while it is
    // unchanged is still the block of that GUID.
    quint64 changes() const { return m_nChanges; }
    // The blocks made and those waiting to be.
    int size() const { return m_blocks.size() + m_unmade.size() + m_sharedLeft; }
    // The blocks made, in GUID order (the order of reset calls; one not made
    // yet has nothing to reset). The list is kept until the table changes.
    QList<CVPBaseBlock *> inOrder() const;
    bool isMade(const QString &guid) const { return m_byGuid.contains(guid); }
    // Puts `block` under `guid`; answers the block it replaces (null: none).
    CVPBaseBlock *insert(const QString &guid, CVPBaseBlock *block);
    void setMaker(Maker maker, void *owner)
    {
        m_maker = maker;
        m_makerOwner = owner;
    }
    // `parsed`, a block of `program` (which is kept while any waits), is made
    // under `guid` when first found, unless a block is put there first.
    void addUnmade(const QString &guid, const CParsedBlock &parsed,
                   const QSharedPointer<const CParsedProgram> &program);
    // The same for every block of `unmade` (blocks of `program` by GUID, none
    // of them in the table), whose index is shared with the other engines
    // that load the program rather than built again for each.
    void addUnmade(const QHash<QString, const CParsedBlock *> &unmade,
                   const QSharedPointer<const CParsedProgram> &program);
    // Empties the table; answers the blocks it held, for their owner to free.
    QList<CVPBaseBlock *> takeAll();

private:
    CVPBaseBlock *make(const QString &guid);
    // Marks the entry of `guid` in the shared index, if it waits, as gone.
    void takeShared(const QString &guid);
    void forgetProgramWhenAllMade();

    QMap<QString, CVPBaseBlock *> m_blocks;
    QHash<QString, CVPBaseBlock *> m_byGuid;
    QHash<QString, const CParsedBlock *> m_unmade;
    // A shared index of unmade blocks: an entry waits while its GUID is
    // neither in the table (made) nor in m_sharedGone (put by insert, or
    // refused by the maker).
    QHash<QString, const CParsedBlock *> m_shared;
    QSet<QString> m_sharedGone;
    int m_sharedLeft = 0;
    QSharedPointer<const CParsedProgram> m_program;
    Maker m_maker = nullptr;
    void *m_makerOwner = nullptr;
    struct Lookup
    {
        QString guid;
        CVPBaseBlock *block = nullptr;
        quint64 table = 0; // the change count the answer belongs to
    };
    static constexpr int kLookupSlots = 64;
    mutable Lookup m_lookup[kLookupSlots];
    quint64 m_nChanges = 1;
    // inOrder's list and the change count it belongs to (0: none yet).
    mutable QList<CVPBaseBlock *> m_order;
    mutable quint64 m_orderAt = 0;
};
