/*
 * Sets each listed object to its old or new position in one pass under a single notice hold. Undo
 * and redo share apply, whose flag picks the end of the move.
 */
#include "MoveObjectsCommand.h"

#include "framework/KVRootObject.h"

CMoveObjectsCommand::CMoveObjectsCommand(CPage *page, const QList<Move> &moves,
                                         const QString &textKey)
    : m_page(page)
    , m_moves(moves)
{
    setText(textKey);
}

void CMoveObjectsCommand::redo()
{
    apply(true);
}

void CMoveObjectsCommand::undo()
{
    apply(false);
}

void CMoveObjectsCommand::apply(bool forward)
{
    CPage::NoticeHold hold(m_page, CPage::NoticeHold::Command);
    for (const Move &move : qAsConst(m_moves)) {
        CKVRootObject *obj = m_page->findObjectByKey(move.key);
        if (!obj)
            continue;
        const QPointF target = forward ? move.to : move.from;
        if (obj->getPos() != target)
            obj->setPos(target, false);
        // Queued even when the position already matches, as on a first redo after the objects were
        // moved.
        m_page->queueGeometryChanged(obj, true);
    }
}
