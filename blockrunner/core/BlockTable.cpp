// The block table of an engine and its lookup by GUID.

#include "blockrunner/core/BlockTable.h"

#include <utility>

// Tries the pair of recent answers first, then the hash, and makes a waiting block only when both
// fail. A null answer is kept too, so asking again for an unknown GUID stays cheap while the count
// stands.
CVPBaseBlock *CBlockTable::find(const QString &guid) const
{
    if (guid.isEmpty())
        return nullptr;
    const auto address = quint64(reinterpret_cast<quintptr>(guid.constData()));
    // Slots come in pairs, so that two texts whose addresses meet keep their
    // answers both; the newer answer stands first.
    const int first = int((address * 0x9E3779B97F4A7C15ull) >> 58) & ~1;
    auto holds = [&](const Lookup &slot) {
        // An unused slot has count 0 and never matches, as the table's count starts at 1.
        return slot.table == m_nChanges && slot.guid.constData() == guid.constData() &&
               slot.guid.size() == guid.size();
    };
    Lookup &newer = m_lookup[first];
    if (holds(newer))
        return newer.block;
    Lookup &older = m_lookup[first + 1];
    if (holds(older))
        return older.block;
    CVPBaseBlock *block = m_byGuid.value(guid);
    if (!block && (!m_unmade.isEmpty() || m_sharedLeft > 0))
        block = const_cast<CBlockTable *>(this)->make(guid);
    // The former newer answer moves to second place and the former second one is dropped.
    std::swap(newer, older);
    newer.guid = guid;
    newer.block = block;
    // Read after make, which moves the count on: a block made at count 7 is stored under 8 and
    // holds for the next ask.
    newer.table = m_nChanges;
    return block;
}

QList<CVPBaseBlock *> CBlockTable::inOrder() const
{
    if (m_orderAt != m_nChanges) {
        m_order = m_blocks.values();
        m_orderAt = m_nChanges;
    }
    return m_order;
}

CVPBaseBlock *CBlockTable::make(const QString &guid)
{
    const CParsedBlock *parsed = nullptr;
    bool shared = false;
    const auto it = m_unmade.find(guid);
    if (it != m_unmade.end()) {
        parsed = it.value();
        // Taken out before the maker runs, so a refused block is not tried again.
        m_unmade.erase(it);
    } else {
        // Only asked for a GUID the table holds no block of (see find).
        const auto entry = m_sharedLeft > 0 ? m_shared.constFind(guid) : m_shared.cend();
        if (entry == m_shared.cend() || m_sharedGone.contains(guid))
            return nullptr;
        parsed = entry.value();
        shared = true;
        --m_sharedLeft;
    }
    CVPBaseBlock *block = m_maker ? m_maker(m_makerOwner, *parsed) : nullptr;
    if (block) {
        // Being in m_byGuid is what marks a shared entry as made; m_sharedGone needs no entry for
        // it.
        m_blocks.insert(guid, block);
        m_byGuid.insert(guid, block);
        ++m_nChanges;
    } else if (shared) {
        m_sharedGone.insert(guid); // refused: not asked again
    }
    forgetProgramWhenAllMade();
    return block;
}

void CBlockTable::takeShared(const QString &guid)
{
    if (m_sharedLeft > 0 && m_shared.contains(guid) && !m_byGuid.contains(guid) &&
        !m_sharedGone.contains(guid)) {
        m_sharedGone.insert(guid);
        --m_sharedLeft;
    }
}

void CBlockTable::forgetProgramWhenAllMade()
{
    if (!m_unmade.isEmpty() || m_sharedLeft > 0)
        return;
    // The indexes hold bare pointers into the program, so it is released only once nothing waits
    // in either.
    m_program.reset();
    m_shared.clear();
    m_sharedGone.clear();
}

void CBlockTable::addUnmade(const QString &guid, const CParsedBlock &parsed,
                            const QSharedPointer<const CParsedProgram> &program)
{
    m_unmade.insert(guid, &parsed);
    m_program = program;
}

void CBlockTable::addUnmade(const QHash<QString, const CParsedBlock *> &unmade,
                            const QSharedPointer<const CParsedProgram> &program)
{
    if (unmade.isEmpty())
        return;
    // Blocks added one by one go into an index of the table's own.
    if (m_sharedLeft > 0 || !m_sharedGone.isEmpty()) {
        // Replacing m_shared here would lose entries still waiting, and old marks in m_sharedGone
        // could hide new ones.
        for (auto it = unmade.cbegin(); it != unmade.cend(); ++it)
            m_unmade.insert(it.key(), it.value());
    } else {
        m_shared = unmade;
        // Counts every entry as waiting, which holds only if none is in the table yet.
        m_sharedLeft = unmade.size();
    }
    m_program = program;
}

CVPBaseBlock *CBlockTable::insert(const QString &guid, CVPBaseBlock *block)
{
    m_unmade.remove(guid);
    // Must come before m_byGuid gets the GUID, or the entry would pass for made and m_sharedLeft
    // would stay one too high.
    takeShared(guid);
    CVPBaseBlock *old = m_blocks.value(guid);
    m_blocks.insert(guid, block);
    m_byGuid.insert(guid, block);
    ++m_nChanges;
    return old;
}

QList<CVPBaseBlock *> CBlockTable::takeAll()
{
    const QList<CVPBaseBlock *> all = m_blocks.values();
    m_blocks.clear();
    m_order.clear();
    m_byGuid.clear();
    m_unmade.clear();
    m_shared.clear();
    m_sharedGone.clear();
    m_sharedLeft = 0;
    m_program.reset();
    // Outdates the answers kept in m_lookup, which may still point to blocks the caller is about
    // to free.
    ++m_nChanges;
    return all;
}
