// The block table of an engine and its lookup by GUID.

#include "blockrunner/core/BlockTable.h"

#include <utility>

CVPBaseBlock *CBlockTable::find(const QString &guid) const
{
    if (guid.isEmpty())
        return nullptr;
    const auto address = quint64(reinterpret_cast<quintptr>(guid.constData()));
    // Slots come in pairs, so that two texts whose addresses meet keep their
    // answers both; the newer answer stands first.
    const int first = int((address * 0x9E3779B97F4A7C15ull) >> 58) & ~1;
    auto holds = [&](const Lookup &slot) {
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
    if (!block && !m_unmade.isEmpty())
        block = const_cast<CBlockTable *>(this)->make(guid);
    std::swap(newer, older);
    newer.guid = guid;
    newer.block = block;
    newer.table = m_nChanges;
    return block;
}

CVPBaseBlock *CBlockTable::make(const QString &guid)
{
    const auto it = m_unmade.find(guid);
    if (it == m_unmade.end())
        return nullptr;
    const CParsedBlock *parsed = it.value();
    m_unmade.erase(it);
    CVPBaseBlock *block = m_maker ? m_maker(m_makerOwner, *parsed) : nullptr;
    if (block) {
        m_blocks.insert(guid, block);
        m_byGuid.insert(guid, block);
        ++m_nChanges;
    }
    if (m_unmade.isEmpty())
        m_program.reset();
    return block;
}

void CBlockTable::addUnmade(const QString &guid, const CParsedBlock &parsed,
                            const QSharedPointer<const CParsedProgram> &program)
{
    m_unmade.insert(guid, &parsed);
    m_program = program;
}

CVPBaseBlock *CBlockTable::insert(const QString &guid, CVPBaseBlock *block)
{
    m_unmade.remove(guid);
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
    m_byGuid.clear();
    m_unmade.clear();
    m_program.reset();
    ++m_nChanges;
    return all;
}
