/*
 * Replays guide changes in either direction and folds the steps of one drag into one. Undo and
 * redo both go through apply, which matches guides by id and takes out, repositions or inserts
 * each according to the state it should reach.
 */
#include "GuideCommand.h"

namespace {

constexpr int kGuideCommandId = 0x47554944;   // shared by every guide step, for merging

} // namespace

CGuideCommand::CGuideCommand(const std::shared_ptr<CGuideManagerPrivate> &list,
                             QVector<Entry> entries, int dragSerial, const QString &textKey)
    : m_list(list)
    , m_entries(std::move(entries))
    , m_dragSerial(dragSerial)
{
    setText(textKey);
}

void CGuideCommand::redo()
{
    apply(true);
}

void CGuideCommand::undo()
{
    apply(false);
}

int CGuideCommand::id() const
{
    return kGuideCommandId;
}

bool CGuideCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = dynamic_cast<const CGuideCommand *>(other);
    if (!next || next->m_dragSerial != m_dragSerial || m_entries.size() != 1
        || next->m_entries.size() != 1)
        return false;
    Entry &mine = m_entries.first();
    const Entry &theirs = next->m_entries.first();
    // A step that ends without the guide, or a next one that starts without it, cannot be chained.
    if (mine.id != theirs.id || !mine.after || !theirs.before)
        return false;
    // The own before state stays, so a move from 10 to 20 joined by one from 20 to 35 undoes from
    // 35 straight to 10.
    mine.after = theirs.after;
    if (!mine.after)
        setText(next->text());   // the drag ended by dropping the guide
    if (!mine.before && !mine.after)
        setObsolete(true);   // added and dropped again within one drag: no step
    return true;
}

void CGuideCommand::apply(bool forward)
{
    // The lock keeps the list alive until this call ends.
    const std::shared_ptr<CGuideManagerPrivate> list = m_list.lock();
    if (!list)
        return;
    // Re-insertions run in list order so that the remembered indexes hold.
    if (forward) {
        for (const Entry &entry : qAsConst(m_entries)) {
            if (!entry.after)
                list->take(entry.id);
            else if (list->find(entry.id))
                list->setPosition(entry.id, entry.after->position);
            else
                list->insert(entry.index, *entry.after);
        }
    } else {
        // Added guides leave first, so they take up no places when removed ones return to their
        // old indexes.
        for (int i = m_entries.size() - 1; i >= 0; --i) {
            const Entry &entry = m_entries.at(i);
            if (!entry.before)
                list->take(entry.id);
        }
        // Lower indexes must come first in m_entries: with guides 1 and 3 removed, 3 is right
        // again only once 1 is back.
        for (const Entry &entry : qAsConst(m_entries)) {
            if (!entry.before)
                continue;
            if (list->find(entry.id))
                list->setPosition(entry.id, entry.before->position);
            else
                list->insert(entry.index, *entry.before);
        }
    }
}
