// Walks along nested scripts: program text, timer use and export, each block
// answered once per walk.

#include "blockrunner/core/BlockWalk.h"

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/Blockrunner.h"

#include <QDebug>

// Binds to the engine's single walk, so sessions opened by nested calls join the walk already
// running. The engine must outlive the session.
CBlockWalkSession::CBlockWalkSession(CBlockrunner *engine)
    : m_walk(engine->m_walk)
{
    m_walk.beginSession();
}

CBlockWalkSession::~CBlockWalkSession()
{
    m_walk.endSession();
}

void CBlockWalk::beginSession()
{
    // Only the step from 0 to 1 resets the walk; a session opened inside another keeps its budget
    // and answers.
    if (m_nSessions++ > 0)
        return;
    m_nBudget = CBlockrunner::kRunBudget;
    m_nVisits = 0;
    m_bCut = false;
    m_bTextTooLong = false;
    m_text.clear();
    m_timer.clear();
    m_open.clear();
}

void CBlockWalk::endSession()
{
    // The visit count and the cut flag stay as they are, so visits() and cut() can still be read
    // after the walk.
    if (--m_nSessions > 0)
        return;
    // The answers belong to this walk: the program may change before the next.
    m_text.clear();
    m_timer.clear();
    m_open.clear();
}

bool CBlockWalk::enter()
{
    // A refusal takes no depth or budget, so the caller must not call leave() after it.
    if (m_nDepth >= CBlockrunner::kMaxNesting || m_nBudget <= 0) {
        m_bCut = true;
        return false;
    }
    // leave() gives back depth but not budget, which bounds the total visits of a walk however
    // shallow it is.
    --m_nBudget;
    ++m_nVisits;
    ++m_nDepth;
    return true;
}

void CBlockWalk::leave()
{
    if (m_nDepth > 0)
        --m_nDepth;
}

QString CBlockWalk::blockCode(const QString &guid, const QString &language)
{
    CVPBaseBlock *block = m_engine.getBlock(guid);
    if (!block)
        return QString();
    // Opened before the flag is tested: an outermost session clears what an earlier walk left in
    // it.
    CBlockWalkSession session(&m_engine);
    if (m_bTextTooLong)
        return QString();
    const QString key = language + QLatin1Char('\n') + guid;
    const auto known = m_text.constFind(key);
    if (known != m_text.constEnd())
        return known.value();
    // The open test comes first, so a cycle costs no visit and does not mark the walk as cut.
    if (m_open.contains(key) || !enter())
        return QString();
    m_open.insert(key);
    QString text = block->code(language);
    m_open.remove(key);
    leave();
    // A block nested in this one may have set the flag during code(), which leaves a hole in this
    // text: it must not be stored.
    if (m_bTextTooLong)
        return QString();
    if (text.size() > CBlockrunner::kMaxProgramText) {
        m_bTextTooLong = true;
        qWarning().noquote() << QStringLiteral("Program text of block %1 is longer than %2 "
                                                   "characters: not written")
                                        .arg(guid)
                                        .arg(CBlockrunner::kMaxProgramText);
        m_bCut = true;
        return QString();
    }
    m_text.insert(key, text);
    return text;
}

bool CBlockWalk::blockUsesTimer(const QString &guid)
{
    CVPBaseBlock *block = m_engine.getBlock(guid);
    if (!block)
        return false;
    CBlockWalkSession session(&m_engine);
    const auto known = m_timer.constFind(guid);
    if (known != m_timer.constEnd())
        return known.value();
    // A block met again inside its own answer adds nothing the first meeting
    // does not already ask.
    const QString key = QStringLiteral("timer\n") + guid;
    if (m_open.contains(key) || !enter())
        return false;
    m_open.insert(key);
    const bool uses = block->usesTimer();
    m_open.remove(key);
    leave();
    m_timer.insert(guid, uses);
    return uses;
}

void CBlockWalk::exportBlock(const QString &guid, QJsonObject &blocks)
{
    if (guid.isEmpty())
        return;
    // Reached when toScratch() below calls back with the same object; a different target starts a
    // run of its own.
    if (m_pExport && m_pExport->target == &blocks) {
        m_pExport->queue.append(guid); // written by the running export, in turn
        return;
    }
    CBlockWalkSession session(&m_engine);
    ExportRun run;
    run.target = &blocks;
    run.queue.append(guid);
    ExportRun *outer = m_pExport;
    m_pExport = &run;
    QSet<QString> taken;
    while (!run.queue.isEmpty()) {
        const QString next = run.queue.takeFirst();
        if (blocks.contains(next) || taken.contains(next))
            continue;
        // Marked even if nothing gets written, so a GUID without a block is looked up once.
        taken.insert(next);
        CVPBaseBlock *block = m_engine.getBlock(next);
        if (!block)
            continue;
        if (!enter())
            break;
        // Nested blocks only join the queue here, so a long script uses up budget but not depth.
        block->toScratch(blocks);
        leave();
    }
    m_pExport = outer;
}
