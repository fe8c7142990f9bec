#pragma once

#include "Page.h"

#include "framework/UndoRedo.h"

#include <QList>
#include <QPointF>

// Objects moved on a page as one step (arrow-key runs, several objects at
// once): each object's position before and after, by key. An object that left
// the page meanwhile is skipped.
class CMoveObjectsCommand : public CWbUndoCmd
{
public:
    struct Move
    {
        QString key;
        QPointF from;
        QPointF to;
    };

    // The objects may already stand at `to`: the push's redo only confirms it.
    CMoveObjectsCommand(CPage *page, const QList<Move> &moves, const QString &textKey);

    void redo() override;
    void undo() override;

private:
    void apply(bool forward);

    CPage *m_page;                 // owns the stack holding this step
    QList<Move> m_moves;
};
