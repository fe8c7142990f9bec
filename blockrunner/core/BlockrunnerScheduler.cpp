// The engine's side of scheduling (what its CBlockScheduler asks of it, and
// what starting and stopping do besides the tracks) and export.

#include "blockrunner/core/Blockrunner.h"

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/BlockrunnerPrivate.h"
#include "blockrunner/core/FrameMoves.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QDataStream>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QSet>

namespace {

// Drives an engine's tick and does the work around its scheduler's tracks when scripts start, stop
// or are exported. A tick runs the tracks with the owner's moves held, queues those moves for the
// scene, frees dropped blocks, and then, in the outermost tick, gives new clones their first turn.
// The clones waiting for that turn are in one list shared by all engines. Starting judges the
// background before scripts run, because position queries depend on it. Both exports go through
// the scheduler's track list and follow the blocks from each track's hat.
constexpr int kTypeAnimatedImage = 11300;
constexpr int kTypeTimer = 11304;
constexpr int kSpecialBackgroundAnimated = 5008;

// Clones made during an engine's tick take their first turn in that tick,
// once the engine that made them has had its own (GUI thread only).
int s_ticking = 0;
// Set while the list is being emptied, so a clone's own tick inside that loop does not start a
// second one.
bool s_firstTurnsUnderWay = false;
QList<QPointer<CBlockrunner>> s_madeThisTick;

} // namespace

// --- ticks ----------------------------------------------------------------------------

void CBlockrunner::onRunningTimeout()
{
    process();
}

void CBlockrunner::process()
{
    // One engine's tick can run inside another's; the count tells the outermost, which alone hands
    // out first turns.
    ++s_ticking;
    m_runs.enterTick();
    // Held until the tracks have run, so several moves in one tick reach the scene as one.
    m_move.hold(true);
    m_scheduler.runTick();
    m_move.hold(false);
    // An engine already in the queue is not added again.
    if (m_move.pending() && !m_move.queued)
        CFrameMoves::queue(this); // the scene hears of the frame's moves once
    m_runs.leaveTick();
    m_scheduler.resetFlagsAferTimeSlice();
    // Most ticks drop nothing.
    if (m_scheduler.hasDeadTracks() || !d->deadBlocks.isEmpty())
        CBlockrunnerPrivate::releaseGraveyard(*this);
    --s_ticking;
    if (s_ticking == 0 && !s_firstTurnsUnderWay && !s_madeThisTick.isEmpty()) {
        // Clones these first turns make join the list and take theirs too.
        s_firstTurnsUnderWay = true;
        // Suppose clone A's first turn makes clone B: A's tick ends with the count at 0 but the
        // flag set, so it leaves the list alone, and this loop then takes B. The entry is removed
        // before its turn, as that turn may append to the list.
        while (!s_madeThisTick.isEmpty()) {
            // An earlier turn may have destroyed this clone, which leaves the pointer null.
            const QPointer<CBlockrunner> clone = s_madeThisTick.takeFirst();
            if (clone)
                clone->process();
        }
        s_firstTurnsUnderWay = false;
    }
}

void CBlockrunnerPrivate::dropFirstTurn(CBlockrunner &e)
{
    // A destroyed engine's pointer clears itself, but a parked engine is still alive and would be
    // given a turn if its entry stayed.
    s_madeThisTick.removeAll(QPointer<CBlockrunner>(&e));
}

CBlockrunnerPrivate::CBlockrunnerPrivate(CBlockrunner &engine)
    : q(engine)
{
    // The turns below are those of the engine's runs and block table.
    runTurnsBy(engine.m_runs, engine.m_blocks);
}

CVPBaseBlock *CBlockrunnerPrivate::scheduledBlock(const QString &guid) const
{
    return q.getBlock(guid);
}

quint64 CBlockrunnerPrivate::scheduledTable() const
{
    return q.m_blocks.changes();
}

void CBlockrunnerPrivate::beginTurn()
{
    q.m_runs.beginTurn();
}

bool CBlockrunnerPrivate::runScheduled(CVPBaseBlock *block, bool &done, bool &yield,
                                       bool &hasValue, QVariant &value, const QString &hatGuid)
{
    return q.m_runs.runNested(block, done, yield, hasValue, value, hatGuid);
}

void CBlockrunnerPrivate::scriptEnded(const CRunningTrack &track)
{
    if (q.m_calls.anyUnderWay())
        q.m_calls.dropFrames(track.hatGuid);
    // A script started by a message reports its end to the page, the same page checkMessageAllDone
    // asks whether the receivers are through.
    if (!track.message.isEmpty() && q.m_pPage)
        q.m_pPage->receiverFinished(track.message, track.receiver);
}

void CBlockrunner::finishTrack(const QString &trackGuid, const QString &why)
{
    qWarning().noquote() << QStringLiteral("script %1 stopped: %2").arg(trackGuid, why);
    m_scheduler.finishTrack(trackGuid);
    // The calls the script was in the middle of will not return, so their frames go with it.
    m_calls.dropFrames(trackGuid);
}

// --- starting ---------------------------------------------------------------------------

void CBlockrunner::startTrigger()
{
    // Judged before the first tick, since getObjectPos answers differently for an animated
    // background.
    CBlockrunnerPrivate::judgeBGAnimated(*this);
    CBlockrunnerPrivate::containTimerThenShow(*this);
    // A page engine passes an empty guid, as its scripts belong to no single object.
    m_scheduler.startTrigger(m_pPage, m_pRootObject && !m_bPageEngine ? m_pRootObject->getObjectGUID() : QString());
}

void CBlockrunner::startAsClone()
{
    CBlockrunnerPrivate::judgeBGAnimated(*this);
    m_scheduler.startAsClone(m_pPage, m_pRootObject ? m_pRootObject->getObjectGUID() : QString());
    // Listed only when a tick or the first-turn loop is under way, because those are what empty
    // the list. A clone started at another time waits for a tick of its own.
    if (s_ticking > 0 || s_firstTurnsUnderWay)
        s_madeThisTick.append(this);
}

void CBlockrunner::resetClone()
{
    // The original object has to survive this call, so it is left as it is.
    if (!isClone())
        return;
    if (CKVRootObject *bubble = talkThinkObject())
        m_pPage->removeObject(bubble, false);
    // Cleared once the bubble is off the page, so later bubble updates do not reach for a removed
    // object.
    m_popups.talkThinkObj = nullptr;
    m_popups.talkThinkGuid.clear();
    m_move.drop(); // the clone goes: nothing left to show of its moves
    // Kept as the last step, because the engine may be parked or go along with its clone; nothing
    // after it touches a member.
    if (m_pRootObject && m_pPage)
        m_pPage->deleteClone(m_pRootObject->getObjectGUID());
}

void CBlockrunner::setRunningTrack(const QString &hatGuid, bool &hasValue, QVariant &value)
{
    if (m_pPage)
        m_pPage->directRunNotice(hatGuid, hasValue, value);
    CBlockrunnerPrivate::judgeBGAnimated(*this);
    // Looks at the one script about to run, not at the whole track list as startTrigger does.
    CBlockrunnerPrivate::containTimerThenShow(*this, hatGuid);
    m_scheduler.startRunning();
    // Cleared after the page's notice, which also receives the flag, so that a value reported to
    // the caller comes from the script's run.
    hasValue = false;
    if (m_scheduler.runTrack(hatGuid, hasValue, value))
        CBlockrunnerPrivate::releaseGraveyard(*this);
}

void CBlockrunner::setRunningBlock(const QString &blockJson, bool &hasValue, QVariant &value)
{
    if (m_pPage)
        m_pPage->directRunNotice(blockJson, hasValue, value);
    CBlockrunnerPrivate::judgeBGAnimated(*this);
    m_scheduler.startRunning();
    hasValue = false;

    // Oversized text is refused before any parsing. Like malformed JSON or a block that cannot be
    // made, it ends the call with `hasValue` false.
    if (blockJson.size() > kMaxProgramBytes)
        return;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(blockJson.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    QJsonObject object = json.object();
    // Set before the block is made, so the engine is not parked for another clone even if making
    // it fails: a clone that took it up expects the program's blocks and no others.
    d->reusable = false; // a block of its own joins the program's
    const int index = factoryCreate(object);
    if (index < 0)
        return;
    if (m_scheduler.runTemporaryTrack(index, hasValue, value))
        CBlockrunnerPrivate::releaseGraveyard(*this);
}

// --- stopping ---------------------------------------------------------------------------

void CBlockrunner::onStopScriptForVP()
{
    // The last move is shown now, as there may be no further tick to show it.
    settleMove();
    m_scheduler.stopTracks();
    // The timer belongs to the document, so it is stopped by the timer object's engine and not by
    // the others on the page.
    if (m_pRootObject && m_pRootObject->GetType() == kTypeTimer && m_pPage) {
        if (IDocument *doc = m_pPage->getDocument())
            doc->doCommand({{QStringLiteral("command"), QStringLiteral("sensing_timeroper")},
                            {QStringLiteral("TIMER_OPER"), QStringLiteral("stop")}});
    }
    m_scheduler.stopRunning();
    // Blocks go back to their starting state after the tracks have stopped, so no track is still
    // using what is reset.
    reinitBlocks();
}

void CBlockrunner::resetRunningBlock()
{
    // Done here and not in the overload below, so resetting a single script leaves the message
    // latches of the others alone.
    m_scheduler.latches().clearMessages();
    resetRunningBlock(QString());
}

void CBlockrunner::resetRunningBlock(const QString &hatGuid)
{
    settleMove();
    m_scheduler.resetTracks(hatGuid);
    // Takes no guid, so it is not limited to the script named above.
    reinitBlocks();
}

// --- timer display and background -----------------------------------------------------

void CBlockrunnerPrivate::judgeBGAnimated(CBlockrunner &e)
{
    // Cleared first, so the early return below leaves false and not the answer of an earlier
    // start.
    e.m_bBGAnimated = false;
    CKVRootObject *owner = e.m_pRootObject;
    if (e.m_bPageEngine || !owner || owner->GetType() != kTypeAnimatedImage)
        return;
    QByteArray bytes;
    {
        // The scope ends the writing stream before the same bytes are opened for reading.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        owner->GetSpecialProperty(kSpecialBackgroundAnimated, out);
    }
    QDataStream in(bytes);
    qint32 flag = -1;
    in >> flag;
    // An object that wrote nothing leaves the stream short, and the flag must not then pass for an
    // answer. Just the value 1 counts as animated.
    if (in.status() != QDataStream::Ok)
        flag = -1;
    e.m_bBGAnimated = flag == 1;
}

void CBlockrunnerPrivate::containTimerThenShow(CBlockrunner &e)
{
    // The return in the overload below ends one script's search, so the command goes out once for
    // each script that uses the timer.
    for (const CBlockScheduler::TrackPtr &track : e.m_scheduler.trackList())
        containTimerThenShow(e, track->hatGuid);
}

void CBlockrunnerPrivate::containTimerThenShow(CBlockrunner &e, const QString &startGuid)
{
    CBlockWalkSession session(&e);
    // Guards against a chain that leads back to itself: with a, b, a the walk stops at the second
    // a.
    QSet<QString> seen;
    for (CVPBaseBlock *block = e.getBlock(startGuid); block && !seen.contains(block->guid());
         block = e.getBlock(block->nextGuid())) {
        seen.insert(block->guid());
        if (!e.m_walk.blockUsesTimer(block->guid()))
            continue;
        IDocument *doc = e.m_pPage ? e.m_pPage->getDocument() : nullptr;
        if (doc)
            doc->doCommand({{QStringLiteral("command"), QStringLiteral("sensing_timer")}});
        // One use is enough to show the timer, so the rest of the script is not searched.
        return;
    }
}

// --- export -------------------------------------------------------------------------------

QJsonObject CBlockrunner::generateScratchCode()
{
    // What an earlier export gathered must not carry over into this one.
    d->comments = QJsonObject();
    QJsonObject blocks;
    for (const CBlockScheduler::TrackPtr &track : m_scheduler.trackList()) {
        CVPBaseBlock *top = getBlock(track->hatGuid);
        if (top && top->exportable())
            m_walk.exportBlock(track->hatGuid, blocks);
    }
    // An argument reporter's record names its definition as parent; Scratch
    // names the block whose slot holds it.
    QHash<QString, QString> holders;
    // The new parents are gathered first and written in a second loop, because inserting into
    // `blocks` here would invalidate the iterator.
    for (auto it = blocks.constBegin(); it != blocks.constEnd(); ++it) {
        const QJsonObject inputs = it.value().toObject().value(QLatin1String("inputs")).toObject();
        for (const QJsonValue &input : inputs) {
            const QJsonArray slot = input.toArray();
            // The second element may be a block's guid or an array holding a literal; the latter
            // reads as an empty string and is skipped. A guid with no record gives an empty
            // object, which fails the opcode test.
            const QString held = slot.size() >= 2 ? slot.at(1).toString() : QString();
            const QJsonObject reporter = blocks.value(held).toObject();
            if (held.isEmpty() || reporter.value(QLatin1String("shadow")).toBool() ||
                !reporter.value(QLatin1String("opcode")).toString().startsWith(
                    QLatin1String("argument_reporter_")))
                continue;
            // If block b has the slot [3, "r1"] and r1 is an argument reporter, this notes r1
            // under b, and the loop below sets r1's parent to b.
            holders.insert(held, it.key());
        }
    }
    for (auto it = holders.constBegin(); it != holders.constEnd(); ++it) {
        // JSON values are copies, so the changed record has to be put back under its key.
        QJsonObject reporter = blocks.value(it.key()).toObject();
        reporter.insert(QStringLiteral("parent"), it.value());
        blocks.insert(it.key(), reporter);
    }
    return blocks;
}

namespace {

// One script's text: its top block's line, then (unless the top block's text
// holds its script, as a hat's and a custom block's function do) each block's.
QString scriptCode(CBlockrunner &engine, const QString &language, const QString &hatGuid)
{
    // A guid without a block gives empty text, for which getCode adds nothing.
    CVPBaseBlock *top = engine.getBlock(hatGuid);
    if (!top)
        return QString();
    CBlockWalkSession session(&engine);
    QString text;
    const QString first = engine.walk().blockCode(hatGuid, language);
    if (!first.isEmpty())
        text += first + QStringLiteral("\r\n");
    if (CBlockScheduler::isHatOpcode(top->opcode()) ||
        top->opcode() == QLatin1String("procedures_definition"))
        return text;
    // Starts with the top block, so a chain that leads back to it ends there.
    QSet<QString> seen{hatGuid};
    for (CVPBaseBlock *block = engine.getBlock(top->nextGuid()); block && !seen.contains(block->guid());
         block = engine.getBlock(block->nextGuid())) {
        seen.insert(block->guid());
        const QString line = engine.walk().blockCode(block->guid(), language);
        if (!line.isEmpty())
            text += line + QStringLiteral("\r\n");
        // Tested after a line is added, so the text can pass the limit by that line. The break
        // ends this script alone; getCode goes on to the next.
        if (text.size() > CBlockrunner::kMaxProgramText)
            break;
    }
    return text;
}

} // namespace

QString CBlockrunner::getCode(const QString &language, const QString &hatGuid)
{
    // The heading is there even when no script matches, so the result is not empty.
    QString text = QStringLiteral("import Ferrow\r\n\r\n");
    for (const CBlockScheduler::TrackPtr &track : m_scheduler.trackList()) {
        if (!hatGuid.isEmpty() && track->hatGuid != hatGuid)
            continue;
        const QString script = scriptCode(*this, language, track->hatGuid);
        if (!script.isEmpty())
            text += script + QStringLiteral("\r\n");
        // The wanted script has been found, so the remaining tracks need no look.
        if (!hatGuid.isEmpty())
            break;
    }
    return text;
}
