// The moves of a frame, settled together.

#include "blockrunner/core/FrameMoves.h"

#include "blockrunner/core/Blockrunner.h"

#include "framework/BlockEngine.h"

#include <QCoreApplication>
#include <QThread>
#include <QVector>

namespace {

QVector<CBlockrunner *> &queuedMoves()
{
    static QVector<CBlockrunner *> engines;
    return engines;
}

bool g_moveFlushPosted = false;

// The framework asks before it reads an object's place.
struct MoveSettlerRegistration
{
    MoveSettlerRegistration() { RegisterProgramMoveSettler(&CFrameMoves::settleObject); }
    ~MoveSettlerRegistration() { RegisterProgramMoveSettler(nullptr); }
} g_moveSettlerRegistration;

} // namespace

void CFrameMoves::queue(CBlockrunner *engine)
{
    if (engine->m_move.queued || !engine->m_move.pending())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        engine->settleMove(); // no event loop to wait for
        return;
    }
    engine->m_move.queued = true;
    queuedMoves().append(engine);
    if (g_moveFlushPosted)
        return;
    g_moveFlushPosted = true;
    QMetaObject::invokeMethod(app, [] { settleAll(); }, Qt::QueuedConnection);
}

void CFrameMoves::forget(const CBlockrunner *engine)
{
    if (engine->m_move.queued)
        queuedMoves().removeOne(const_cast<CBlockrunner *>(engine));
}

void CFrameMoves::settleAll()
{
    g_moveFlushPosted = false;
    // Taken one by one from the list itself: an engine that goes meanwhile
    // leaves it, and one a settle queues again is taken too.
    QVector<CBlockrunner *> &engines = queuedMoves();
    while (!engines.isEmpty()) {
        CBlockrunner *engine = engines.takeLast();
        engine->m_move.queued = false;
        engine->settleMove();
    }
}

void CFrameMoves::settleObject(CKVRootObject *object)
{
    // Engines and their moves live on the GUI thread; a reader on another
    // thread (a file being written) sees the objects as the scene has them.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    QVector<CBlockrunner *> &engines = queuedMoves();
    for (int i = engines.size() - 1; i >= 0; --i) {
        CBlockrunner *engine = engines.at(i);
        if (engine->m_pRootObject != object)
            continue;
        engines.removeAt(i);
        engine->m_move.queued = false;
        engine->settleMove();
        return;
    }
}
