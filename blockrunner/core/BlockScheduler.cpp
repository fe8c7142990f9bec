// The scheduler: tracks, ticks and turns, starting and stopping scripts.

#include "blockrunner/core/BlockScheduler.h"

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/BlockTable.h"
#include "blockrunner/core/TurnClock.h"

#include "framework/IKvPage.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

CBlockScheduler::CBlockScheduler(IBlockSchedulerHost &host, QObject *timerParent)
    : m_host(host)
    , m_pTurnRuns(host.turnRuns())
    , m_pTurnTable(host.turnTable())
    , m_pTimer(new QTimer(timerParent))
{
    m_pTimer->setInterval(kTurnMs);
    m_pTimer->setSingleShot(false);
    // A started program's first tick comes at once (see startTrigger); from
    // it on, the ticks come every kTurnMs. Connected before the owner's slot.
    QObject::connect(m_pTimer, &QTimer::timeout, m_pTimer, [timer = m_pTimer] {
        if (timer->interval() != kTurnMs)
            timer->setInterval(kTurnMs);
    });
}

CBlockScheduler::~CBlockScheduler()
{
    clear();
}

void CBlockScheduler::clear()
{
    delete std::exchange(m_pTimer, nullptr);
    m_listTracks.clear();
    m_deadTracks.clear();
    trackListChanged();
}

void CBlockScheduler::restart()
{
    resetTracks(QString());
    for (const TrackPtr &track : qAsConst(m_listTracks))
        track->returnFrame = 0;
    m_bScriptTrigger = false;
    m_bCloneStart = false;
    m_bClone = false;
    m_latches = CEventLatches();
    m_value = QVariant();
}

void CBlockScheduler::setTurnMs(int ms)
{
    s_turnMs.store(ms > 0 ? ms : kTurnMs, std::memory_order_relaxed);
}

bool CBlockScheduler::isHatOpcode(const QString &opcode)
{
    // Asked for every track on every tick: compared in place (a text of
    // another length is told apart at once), not hashed.
    static const QLatin1String hats[] = {
        QLatin1String("event_whenflagclicked"), QLatin1String("event_whenkeypressed"),
        QLatin1String("event_whenthisspriteclicked"),
        QLatin1String("event_whenbroadcastreceived"), QLatin1String("event_whenswitchpage"),
        QLatin1String("control_start_as_clone")};
    return std::any_of(std::begin(hats), std::end(hats),
                       [&opcode](QLatin1String hat) {
                           return opcode.size() == hat.size() && opcode == hat;
                       });
}

bool CBlockScheduler::isTimerActive() const
{
    return m_pTimer && m_pTimer->isActive();
}

// --- tracks -----------------------------------------------------------------------------

QList<CRunningTrack> CBlockScheduler::tracks() const
{
    QList<CRunningTrack> result;
    for (const TrackPtr &track : m_listTracks)
        result.append(*track);
    return result;
}

int CBlockScheduler::addTrack(const QString &hatGuid, bool rearm)
{
    for (int i = 0; i < m_listTracks.size(); ++i) {
        if (m_listTracks.at(i)->hatGuid == hatGuid)
            return i;
    }
    TrackPtr track(new CRunningTrack);
    track->hatGuid = hatGuid;
    track->currentGuid = hatGuid;
    track->rearm = rearm;
    m_listTracks.append(track);
    trackListChanged();
    return m_listTracks.size() - 1;
}

CRunningTrack *CBlockScheduler::lookUp(const QString &hatGuid) const
{
    // A block's run asks for its own track again and again, by the same string.
    if (m_nFoundAt == m_nTrackChanges && SharedText::sameString(m_strFoundHat, hatGuid))
        return m_pFoundTrack;
    CRunningTrack *found = nullptr;
    for (const TrackPtr &track : m_listTracks) {
        if (track->hatGuid == hatGuid) {
            found = track.data();
            break;
        }
    }
    m_strFoundHat = hatGuid;
    m_pFoundTrack = found;
    m_nFoundAt = m_nTrackChanges;
    return found;
}

bool CBlockScheduler::hasScriptUnderWay() const
{
    for (const TrackPtr &track : m_listTracks) {
        if (!track->finished && !track->currentGuid.isEmpty() &&
            !SharedText::sameText(track->currentGuid, track->hatGuid))
            return true;
    }
    return false;
}

void CBlockScheduler::dropTracks(bool deferred)
{
    if (deferred)
        m_deadTracks += m_listTracks;
    m_listTracks.clear();
    trackListChanged();
}

void CBlockScheduler::armTrack(CRunningTrack &track)
{
    track.finished = false;
    track.returnFrame = 0;
    track.manualRun = false;
    track.temporary = false;
    track.currentGuid = track.hatGuid;
}

void CBlockScheduler::armAll()
{
    for (const TrackPtr &track : qAsConst(m_listTracks))
        armTrack(*track);
}

void CBlockScheduler::armWaitingHats(QLatin1String opcode)
{
    for (const TrackPtr &track : qAsConst(m_listTracks)) {
        if (!track->currentGuid.isEmpty())
            continue;
        CVPBaseBlock *hat = m_host.scheduledBlock(track->hatGuid);
        if (hat && hat->opcode() == opcode)
            armTrack(*track);
    }
}

// --- ticks ------------------------------------------------------------------------------

void CBlockScheduler::runTick()
{
    if (!m_bCloneStart) {
        for (int i = 0; i < m_listTracks.size(); ++i) {
            // A track dropped during its turn waits among the dead tracks until
            // the tick is over, so the pointer holds for the turn.
            runTurn(*m_listTracks.at(i));
        }
        return;
    }
    // A clone's first turn: its start scripts began as it was made, before
    // any message sent after that reached its receivers, so they go first
    // (a clone that deletes itself there hears nothing more).
    const QLatin1String cloneHat("control_start_as_clone");
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < m_listTracks.size(); ++i) {
            CRunningTrack *track = m_listTracks.at(i).data();
            const CVPBaseBlock *hat = m_host.scheduledBlock(track->hatGuid);
            if ((hat && hat->opcode() == cloneHat) != (pass == 0))
                continue;
            runTurn(*track);
        }
    }
}

Q_ALWAYS_INLINE void CBlockScheduler::beginHostTurn()
{
    if (m_pTurnRuns)
        m_pTurnRuns->beginTurn();
    else
        m_host.beginTurn();
}

Q_ALWAYS_INLINE quint64 CBlockScheduler::hostTable() const
{
    return m_pTurnTable ? m_pTurnTable->changes() : m_host.scheduledTable();
}

Q_ALWAYS_INLINE bool CBlockScheduler::runOnHost(CVPBaseBlock *block, bool &done, bool &yield,
                                                bool &hasValue, const QString &hatGuid)
{
    return m_pTurnRuns ? m_pTurnRuns->runNested(block, done, yield, hasValue, m_value, hatGuid)
                       : m_host.runScheduled(block, done, yield, hasValue, m_value, hatGuid);
}

// Every tick takes this for every track: the common turn, a script under
// way, is handled without a call of its own.
Q_ALWAYS_INLINE void CBlockScheduler::runTurn(CRunningTrack &track)
{
    beginHostTurn();
    if (track.currentGuid.isEmpty())
        return;
    // The track is in the list as its turn begins, and hat GUIDs are unique
    // there: while the list stays, the track is the one its hat names.
    const quint64 changesBefore = m_nTrackChanges;
    if (SharedText::sameText(track.currentGuid, track.hatGuid)) {
        // A script waiting at its hat asks for it every tick: found once
        // while the block table stays.
        const quint64 table = hostTable();
        if (track.foundTable != table || !SharedText::sameString(track.foundGuid, track.hatGuid)) {
            track.foundBlock = m_host.scheduledBlock(track.hatGuid);
            track.foundGuid = track.hatGuid;
            track.foundTable = table;
        }
        CVPBaseBlock *hat = track.foundBlock;
        if (hat && hat->isHat() && !hat->isInactive()) {
            bool done = false, yield = false, hasValue = false;
            if (m_value.isValid())
                m_value = QVariant();
            runOnHost(hat, done, yield, hasValue, track.hatGuid);
            if (!done)
                return;
            track.finished = false;
            SharedText::assignText(track.currentGuid, hat->nextGuid());
        } else if (!hat || !track.manualRun) {
            return; // a script started by hand runs from its top block
        }
    }
    runBlock(track, changesBefore);
    if (!track.finished && !track.currentGuid.isEmpty())
        return;
    endScript(track);
}

void CBlockScheduler::endScript(CRunningTrack &track)
{
    track.finished = true;
    noteStop();
    m_host.scriptEnded(track);
    if (track.finished && track.rearm) {
        track.finished = false;
        SharedText::assignText(track.currentGuid, track.hatGuid);
    }
}

Q_ALWAYS_INLINE void CBlockScheduler::runBlock(CRunningTrack &track, quint64 changesBefore)
{
    QString &currentGuid = track.currentGuid;
    const QString &hatGuid = track.hatGuid;
    if (currentGuid.isEmpty() ||
        (m_nTrackChanges == changesBefore ? track.finished : checkTrackIfFinish(hatGuid)))
        return;
    // One turn is bounded as a whole: a block that keeps answering not done
    // without yield, or a chain that links back on itself, gives the thread back
    // after the turn's 10 ms and goes on in the next tick.
    TurnClock turn;
    // Blocks are followed by their links; the track's GUID is written where
    // it moves on (a block's run may change it, and the run's end decides).
    CVPBaseBlock *block;
    const quint64 table = hostTable();
    if (track.foundTable == table && SharedText::sameString(track.foundGuid, currentGuid)) {
        block = track.foundBlock;
    } else {
        block = m_host.scheduledBlock(currentGuid);
        track.foundGuid = currentGuid;
        track.foundBlock = block;
        track.foundTable = table;
    }
    // The track was not finished above: only a stop since then can end it.
    const quint64 stopsBefore = stops();
    for (;;) {
        if (!block) {
            // A script that leads to a block the program does not hold ends
            // there, instead of standing as under way until it is stopped.
            qDebug().noquote() << QStringLiteral("script %1 ends at a missing block %2")
                                      .arg(hatGuid, currentGuid);
            currentGuid.clear();
            return;
        }
        bool done = false, yield = false, hasValue = false;
        if (m_value.isValid())
            m_value = QVariant(); // every run starts from an empty value
        if (!runOnHost(block, done, yield, hasValue, hatGuid)) {
            // Refused (the turn's runs are spent): the block runs next turn.
            SharedText::assignText(currentGuid, block->guid());
            return;
        }
        if (stops() != stopsBefore && checkTrackIfFinish(hatGuid))
            return;
        if (done) {
            SharedText::assignText(currentGuid, block->nextGuid());
            if (yield || currentGuid.isEmpty())
                return;
            block = block->nextBlock();
        } else {
            SharedText::assignText(currentGuid, block->guid());
            if (yield)
                return;
            block = m_host.scheduledBlock(currentGuid); // the program may have changed meanwhile
        }
        if (turn.spent(turnMs()))
            return;
    }
}

// --- starting ---------------------------------------------------------------------------

void CBlockScheduler::startRunning(bool tickNow)
{
    m_bRunning = true;
    m_pTimer->start(tickNow ? 0 : kTurnMs);
}

void CBlockScheduler::registerReceivers(IKvPage *page, const QString &owner)
{
    if (!page)
        return;
    for (const TrackPtr &track : qAsConst(m_listTracks)) {
        CVPBaseBlock *hat = m_host.scheduledBlock(track->hatGuid);
        if (!hat || hat->opcode() != QLatin1String("event_whenbroadcastreceived"))
            continue;
        const QVariantMap params = hat->triggerParams();
        const QVariantMap option = params.value(QStringLiteral("BROADCAST_OPTION")).toMap();
        if (!params.contains(QStringLiteral("BROADCAST_OPTION")) ||
            !option.contains(QStringLiteral("value")))
            continue;
        track->message = option.value(QStringLiteral("value")).toString();
        track->receiver = owner.isEmpty() ? track->hatGuid : track->hatGuid + QLatin1Char('/') + owner;
        page->registerReceiver(track->message, track->receiver);
    }
}

void CBlockScheduler::unregisterReceivers(IKvPage *page)
{
    for (const TrackPtr &track : qAsConst(m_listTracks)) {
        if (!track->message.isEmpty())
            page->unregisterReceiver(track->message, track->receiver);
    }
}

void CBlockScheduler::startTrigger(IKvPage *page, const QString &owner)
{
    registerReceivers(page, owner);
    startRunning(true);
    armAll();
    m_bScriptTrigger = true;
}

void CBlockScheduler::startAsClone(IKvPage *page, const QString &owner)
{
    registerReceivers(page, owner);
    startRunning();
    armAll();
    m_bCloneStart = true;
    m_bClone = true;
}

// The first turn of a script started by hand: its top block runs once. A
// block done at once gives its value (unless it yielded); one that is not
// done leaves the track to run by hand from its top block in the ticks.
bool CBlockScheduler::runFirstTurn(CRunningTrack &track, CVPBaseBlock *top, bool &hasValue,
                                   QVariant &value)
{
    track.currentGuid = track.hatGuid;
    bool done = false, yield = false, gave = false;
    QVariant result;
    m_host.beginTurn();
    m_host.runScheduled(top, done, yield, gave, result, track.hatGuid);
    if (!done) {
        track.manualRun = true;
        return false;
    }
    if (gave && !yield) {
        hasValue = true;
        value = result;
    }
    return true;
}

bool CBlockScheduler::runTrack(const QString &hatGuid, bool &hasValue, QVariant &value)
{
    TrackPtr track; // held: the top block's run may drop the track list
    for (const TrackPtr &candidate : qAsConst(m_listTracks)) {
        if (candidate->hatGuid == hatGuid) {
            track = candidate;
            break;
        }
    }
    CVPBaseBlock *top = track ? m_host.scheduledBlock(track->hatGuid) : nullptr;
    if (!top)
        return false;
    const bool flag = top->opcode() == QLatin1String("event_whenflagclicked");
    if (flag || runFirstTurn(*track, top, hasValue, value)) {
        track->currentGuid = top->nextGuid();
        track->finished = track->finished || track->currentGuid.isEmpty();
        noteStop();
    }
    return !flag;
}

bool CBlockScheduler::runTemporaryTrack(int index, bool &hasValue, QVariant &value)
{
    const TrackPtr track = m_listTracks.at(index);
    track->temporary = true;
    CVPBaseBlock *block = m_host.scheduledBlock(track->hatGuid);
    if (!block)
        return false;
    if (runFirstTurn(*track, block, hasValue, value)) {
        m_deadTracks.append(track); // a running turn may still hold it
        m_listTracks.removeAll(track);
        trackListChanged();
    }
    return true;
}

// --- stopping ---------------------------------------------------------------------------

void CBlockScheduler::stopTracks()
{
    noteStop();
    for (const TrackPtr &track : qAsConst(m_listTracks)) {
        if (CVPBaseBlock *block = m_host.scheduledBlock(track->currentGuid))
            block->stop();
        track->finished = true;
        track->manualRun = false;
        track->currentGuid.clear();
    }
}

void CBlockScheduler::stopRunning()
{
    if (m_bClone)
        m_pTimer->stop();
    m_bRunning = false;
}

// An empty hat resets every track; temporary tracks of those reset are dropped.
void CBlockScheduler::resetTracks(const QString &hatGuid)
{
    m_bRunning = false;
    m_pTimer->stop();
    noteStop();
    for (int i = 0; i < m_listTracks.size();) {
        const TrackPtr track = m_listTracks.at(i);
        if (!hatGuid.isEmpty() && track->hatGuid != hatGuid) {
            ++i;
            continue;
        }
        track->currentGuid.clear();
        track->finished = false;
        track->manualRun = false;
        if (track->temporary) {
            m_deadTracks.append(track); // a running turn may still hold it
            m_listTracks.removeAt(i);
            trackListChanged();
        } else {
            ++i;
        }
    }
}

void CBlockScheduler::stopScripts(const QString &hat, bool onlyThis)
{
    noteStop();
    for (const TrackPtr &track : qAsConst(m_listTracks)) {
        if ((track->hatGuid == hat) != onlyThis)
            continue;
        if (CVPBaseBlock *block = m_host.scheduledBlock(track->currentGuid))
            block->stop();
        track->finished = true;
        track->returnFrame = 0;
        if (onlyThis)
            break;
    }
}

void CBlockScheduler::finishTrack(const QString &hatGuid)
{
    noteStop();
    for (const TrackPtr &track : qAsConst(m_listTracks)) {
        if (track->hatGuid != hatGuid)
            continue;
        track->finished = true;
        track->returnFrame = 0;
        break;
    }
}
