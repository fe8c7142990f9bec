// The scheduler: ticks, tracks, the green flag, direct runs and stopping.

#include "blockrunner/core/Blockrunner.h"

#include "blockrunner/blocks/BlockFactory.h"
#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/BlockClock.h"
#include "blockrunner/core/TurnClock.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QDataStream>
#include <QDebug>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kTypeAnimatedImage = 11300;
constexpr int kTypeTimer = 11304;
constexpr int kSpecialBackgroundAnimated = 5008;

} // namespace

bool CBlockrunner::isHatOpcode(const QString &opcode)
{
    static const QSet<QString> hats{
        QStringLiteral("event_whenflagclicked"), QStringLiteral("event_whenkeypressed"),
        QStringLiteral("event_whenthisspriteclicked"), QStringLiteral("event_whenbroadcastreceived"),
        QStringLiteral("event_whenswitchpage"), QStringLiteral("control_start_as_clone")};
    return hats.contains(opcode);
}

bool CBlockrunner::isLoopOpcode(const QString &opcode)
{
    return opcode == QLatin1String("control_forever") ||
           opcode == QLatin1String("control_repeat_until") ||
           opcode == QLatin1String("control_repeat");
}

bool CBlockrunner::isTimerActive() const
{
    return m_pTimer && m_pTimer->isActive();
}

CBlockrunner::WalkSession::WalkSession(CBlockrunner *engine)
    : m_pEngine(engine)
{
    if (m_pEngine->m_nWalkSessions++ > 0)
        return;
    m_pEngine->m_nWalkBudget = kRunBudget;
    m_pEngine->m_nWalkVisits = 0;
    m_pEngine->m_bWalkCut = false;
    m_pEngine->m_bWalkTextTooLong = false;
    m_pEngine->m_walkText.clear();
    m_pEngine->m_walkTimer.clear();
    m_pEngine->m_walkOpen.clear();
}

CBlockrunner::WalkSession::~WalkSession()
{
    if (--m_pEngine->m_nWalkSessions > 0)
        return;
    // The answers belong to this walk: the program may change before the next.
    m_pEngine->m_walkText.clear();
    m_pEngine->m_walkTimer.clear();
    m_pEngine->m_walkOpen.clear();
}

bool CBlockrunner::enterWalk()
{
    if (m_nWalkDepth >= kMaxNesting || m_nWalkBudget <= 0) {
        m_bWalkCut = true;
        return false;
    }
    --m_nWalkBudget;
    ++m_nWalkVisits;
    ++m_nWalkDepth;
    return true;
}

void CBlockrunner::leaveWalk()
{
    if (m_nWalkDepth > 0)
        --m_nWalkDepth;
}

QString CBlockrunner::blockCode(const QString &guid, const QString &language)
{
    CVPBaseBlock *block = getBlock(guid);
    if (!block)
        return QString();
    WalkSession session(this);
    if (m_bWalkTextTooLong)
        return QString();
    const QString key = language + QLatin1Char('\n') + guid;
    const auto known = m_walkText.constFind(key);
    if (known != m_walkText.constEnd())
        return known.value();
    if (m_walkOpen.contains(key) || !enterWalk())
        return QString();
    m_walkOpen.insert(key);
    QString text = block->code(language);
    m_walkOpen.remove(key);
    leaveWalk();
    if (m_bWalkTextTooLong)
        return QString();
    if (text.size() > kMaxProgramText) {
        m_bWalkTextTooLong = true;
        qWarning().noquote() << QStringLiteral("Program text of block %1 is longer than %2 "
                                                   "characters: not written")
                                        .arg(guid)
                                        .arg(kMaxProgramText);
        m_bWalkCut = true;
        return QString();
    }
    m_walkText.insert(key, text);
    return text;
}

bool CBlockrunner::blockUsesTimer(const QString &guid)
{
    CVPBaseBlock *block = getBlock(guid);
    if (!block)
        return false;
    WalkSession session(this);
    const auto known = m_walkTimer.constFind(guid);
    if (known != m_walkTimer.constEnd())
        return known.value();
    // A block met again inside its own answer adds nothing the first meeting
    // does not already ask.
    const QString key = QStringLiteral("timer\n") + guid;
    if (m_walkOpen.contains(key) || !enterWalk())
        return false;
    m_walkOpen.insert(key);
    const bool uses = block->usesTimer();
    m_walkOpen.remove(key);
    leaveWalk();
    m_walkTimer.insert(guid, uses);
    return uses;
}

void CBlockrunner::exportBlock(const QString &guid, QJsonObject &blocks)
{
    if (guid.isEmpty())
        return;
    if (m_pExport && m_pExport->target == &blocks) {
        m_pExport->queue.append(guid); // written by the running export, in turn
        return;
    }
    WalkSession session(this);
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
        taken.insert(next);
        CVPBaseBlock *block = getBlock(next);
        if (!block)
            continue;
        if (!enterWalk())
            break;
        block->toScratch(blocks);
        leaveWalk();
    }
    m_pExport = outer;
}

CRunningTrack *CBlockrunner::findTrack(const QString &hatGuid) const
{
    // A block's run asks for its own track again and again, by the same string.
    if (m_nFoundAt == m_nTrackChanges && sameString(m_strFoundHat, hatGuid))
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

void CBlockrunner::armTrack(CRunningTrack &track)
{
    track.finished = false;
    track.returnFrame = 0;
    track.manualRun = false;
    track.temporary = false;
    track.currentGuid = track.hatGuid;
}

// --- ticks ----------------------------------------------------------------------------

void CBlockrunner::onRunningTimeout()
{
    process();
}

void CBlockrunner::process()
{
    ++m_nRunDepth;
    for (int i = 0; i < m_listTracks.size(); ++i) {
        // A track dropped during its turn waits in the graveyard until the
        // tick is over, so the pointer holds for the turn.
        CRunningTrack *track = m_listTracks.at(i).data();
        bool running = false;
        checkRunning(running, *track);
    }
    --m_nRunDepth;
    resetFlagsAferTimeSlice();
    releaseGraveyard();
}

void CBlockrunner::checkRunning(bool &running, CRunningTrack &track)
{
    running = false;
    m_nRunBudget = kRunBudget;
    const bool atHat = sameText(track.currentGuid, track.hatGuid);
    bool advance = !track.currentGuid.isEmpty() && !atHat;
    if (atHat) {
        CVPBaseBlock *hat = getBlock(track.hatGuid);
        if (hat && isHatOpcode(hat->opcode()) && !hat->isDisabled() && !hat->isUnavailable()) {
            bool done = false, yield = false, hasValue = false;
            QVariant value;
            runNested(hat, done, yield, hasValue, value, track.hatGuid);
            if (done) {
                running = true;
                advance = true;
                track.finished = false;
                track.currentGuid = hat->nextGuid();
            }
        } else if (hat && track.manualRun) {
            advance = true; // a script started by hand runs from its top block
        }
    }
    if (!advance)
        return;
    runBlock(track);

    if (!track.finished && !track.currentGuid.isEmpty()) {
        running = true;
        return;
    }
    track.finished = true;
    if (!m_callFrames.isEmpty())
        dropCallFrames(track.hatGuid);
    if (!track.message.isEmpty() && m_pPage)
        m_pPage->receiverFinished(track.message, track.hatGuid);
    if (track.finished && track.rearm) {
        track.finished = false;
        track.currentGuid = track.hatGuid;
    }
    running = !track.finished;
}

void CBlockrunner::runBlock(CRunningTrack &track)
{
    QString &currentGuid = track.currentGuid;
    const QString &hatGuid = track.hatGuid;
    if (currentGuid.isEmpty() || checkTrackIfFinish(hatGuid))
        return;
    // One turn is bounded as a whole: a block that keeps answering not done
    // without yield, or a chain that links back on itself, gives the thread back
    // after the turn's 10 ms and goes on in the next tick.
    TurnClock turn;
    // Blocks are followed by their links; the track's GUID is written where
    // it moves on (a block's run may change it, and the run's end decides).
    CVPBaseBlock *block;
    if (track.foundTable == m_nTableChanges && sameString(track.foundGuid, currentGuid)) {
        block = track.foundBlock;
    } else {
        block = getBlock(currentGuid);
        track.foundGuid = currentGuid;
        track.foundBlock = block;
        track.foundTable = m_nTableChanges;
    }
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
        QVariant value;
        runNested(block, done, yield, hasValue, value, hatGuid);
        if (checkTrackIfFinish(hatGuid))
            return;
        if (done) {
            assignText(currentGuid, block->nextGuid());
            if (yield || currentGuid.isEmpty())
                return;
            block = block->nextBlock();
        } else {
            assignText(currentGuid, block->guid());
            if (yield)
                return;
            block = getBlock(currentGuid); // the program may have changed meanwhile
        }
        if (turn.spent(turnMs()))
            return;
    }
}

// --- starting ---------------------------------------------------------------------------

void CBlockrunner::startTrigger()
{
    judgeBGAnimated();
    containTimerThenShow();
    registerReceivers();
    m_bRunning = true;
    m_pTimer->start();
    for (const TrackPtr &track : qAsConst(m_listTracks))
        armTrack(*track);
    m_bScriptTrigger = true;
}

void CBlockrunner::registerReceivers()
{
    if (!m_pPage)
        return;
    for (const TrackPtr &track : qAsConst(m_listTracks)) {
        CVPBaseBlock *hat = getBlock(track->hatGuid);
        if (!hat || hat->opcode() != QLatin1String("event_whenbroadcastreceived"))
            continue;
        const QVariantMap params = hat->triggerParams();
        const QVariantMap option = params.value(QStringLiteral("BROADCAST_OPTION")).toMap();
        if (!params.contains(QStringLiteral("BROADCAST_OPTION")) ||
            !option.contains(QStringLiteral("value")))
            continue;
        track->message = option.value(QStringLiteral("value")).toString();
        m_pPage->registerReceiver(track->message, track->hatGuid);
    }
}

// A clone starts its clone hats, never its green-flag scripts.
void CBlockrunner::startAsClone()
{
    judgeBGAnimated();
    registerReceivers();
    m_bRunning = true;
    m_pTimer->start();
    for (const TrackPtr &track : qAsConst(m_listTracks))
        armTrack(*track);
    m_bCloneStart = true;
    m_bClone = true;
}

void CBlockrunner::resetClone()
{
    if (!m_bClone)
        return;
    if (CKVRootObject *bubble = talkThinkObject())
        m_pPage->removeObject(bubble, false);
    m_pTalkThinkObj = nullptr;
    m_strTalkThinkGuid.clear();
    if (m_pRootObject && m_pPage)
        m_pPage->deleteClone(m_pRootObject->getObjectGUID());
}

void CBlockrunner::setRunningTrack(const QString &hatGuid, bool &hasValue, QVariant &value)
{
    if (m_pPage)
        m_pPage->directRunNotice(hatGuid, hasValue, value);
    judgeBGAnimated();
    containTimerThenShow(hatGuid);
    m_bRunning = true;
    m_pTimer->start();
    hasValue = false;

    TrackPtr track;
    for (const TrackPtr &candidate : qAsConst(m_listTracks)) {
        if (candidate->hatGuid == hatGuid) {
            track = candidate;
            break;
        }
    }
    if (!track)
        return;
    CVPBaseBlock *top = getBlock(track->hatGuid);
    if (!top)
        return;
    if (top->opcode() == QLatin1String("event_whenflagclicked")) {
        track->currentGuid = top->nextGuid();
        track->finished = track->finished || track->currentGuid.isEmpty();
        return;
    }
    track->currentGuid = track->hatGuid;
    bool done = false, yield = false, gave = false;
    QVariant result;
    m_nRunBudget = kRunBudget;
    runNested(top, done, yield, gave, result, track->hatGuid);
    if (done) {
        track->currentGuid = top->nextGuid();
        track->finished = track->finished || track->currentGuid.isEmpty();
        if (gave && !yield) {
            hasValue = true;
            value = result;
        }
    } else {
        track->manualRun = true;
    }
    releaseGraveyard();
}

void CBlockrunner::setRunningBlock(const QString &blockJson, bool &hasValue, QVariant &value)
{
    if (m_pPage)
        m_pPage->directRunNotice(blockJson, hasValue, value);
    judgeBGAnimated();
    m_bRunning = true;
    m_pTimer->start();
    hasValue = false;

    if (blockJson.size() > kMaxProgramBytes)
        return;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(blockJson.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    QJsonObject object = json.object();
    const int index = factoryCreate(object);
    if (index < 0)
        return;
    const TrackPtr track = m_listTracks.at(index);
    track->temporary = true;
    CVPBaseBlock *block = getBlock(track->hatGuid);
    if (!block)
        return;
    track->currentGuid = track->hatGuid;
    bool done = false, yield = false, gave = false;
    QVariant result;
    m_nRunBudget = kRunBudget;
    runNested(block, done, yield, gave, result, track->hatGuid);
    if (done) {
        m_deadTracks.append(track); // a running turn may still hold it
        m_listTracks.removeAll(track);
        ++m_nTrackChanges;
        if (gave && !yield) {
            hasValue = true;
            value = result;
        }
    } else {
        track->manualRun = true;
    }
    releaseGraveyard();
}

// --- stopping ---------------------------------------------------------------------------

void CBlockrunner::onStopScriptForVP()
{
    for (const TrackPtr &track : qAsConst(m_listTracks)) {
        if (CVPBaseBlock *block = getBlock(track->currentGuid))
            block->stop();
        track->finished = true;
        track->manualRun = false;
        track->currentGuid.clear();
    }
    if (m_pRootObject && m_pRootObject->GetType() == kTypeTimer && m_pPage) {
        if (IDocument *doc = m_pPage->getDocument())
            doc->doCommand({{QStringLiteral("command"), QStringLiteral("sensing_timeroper")},
                            {QStringLiteral("TIMER_OPER"), QStringLiteral("stop")}});
    }
    if (m_bClone)
        m_pTimer->stop();
    m_bRunning = false;
    reinitBlocks();
}

void CBlockrunner::resetRunningBlock()
{
    m_latches.clearMessages();
    resetRunningBlock(QString());
}

// An empty hat resets every track; temporary tracks of those reset are dropped.
void CBlockrunner::resetRunningBlock(const QString &hatGuid)
{
    m_bRunning = false;
    m_pTimer->stop();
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
            ++m_nTrackChanges;
        } else {
            ++i;
        }
    }
    reinitBlocks();
}

// --- timer display and background -----------------------------------------------------

void CBlockrunner::judgeBGAnimated()
{
    m_bBGAnimated = false;
    if (m_bPageEngine || !m_pRootObject || m_pRootObject->GetType() != kTypeAnimatedImage)
        return;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        m_pRootObject->GetSpecialProperty(kSpecialBackgroundAnimated, out);
    }
    QDataStream in(bytes);
    qint32 flag = -1;
    in >> flag;
    if (in.status() != QDataStream::Ok)
        flag = -1;
    m_bBGAnimated = flag == 1;
}

void CBlockrunner::containTimerThenShow()
{
    for (const TrackPtr &track : qAsConst(m_listTracks))
        containTimerThenShow(track->hatGuid);
}

void CBlockrunner::containTimerThenShow(const QString &startGuid)
{
    WalkSession session(this);
    QSet<QString> seen;
    for (CVPBaseBlock *block = getBlock(startGuid); block && !seen.contains(block->guid());
         block = getBlock(block->nextGuid())) {
        seen.insert(block->guid());
        if (!blockUsesTimer(block->guid()))
            continue;
        IDocument *doc = m_pPage ? m_pPage->getDocument() : nullptr;
        if (doc)
            doc->doCommand({{QStringLiteral("command"), QStringLiteral("sensing_timer")}});
        return;
    }
}

// --- export -------------------------------------------------------------------------------

QJsonObject CBlockrunner::generateScratchCode()
{
    m_jsonComments = QJsonObject();
    QJsonObject blocks;
    for (const TrackPtr &track : qAsConst(m_listTracks)) {
        CVPBaseBlock *top = getBlock(track->hatGuid);
        if (top && top->exportable())
            exportBlock(track->hatGuid, blocks);
    }
    // An argument reporter's record names its definition as parent; Scratch
    // names the block whose slot holds it.
    QHash<QString, QString> holders;
    for (auto it = blocks.constBegin(); it != blocks.constEnd(); ++it) {
        const QJsonObject inputs = it.value().toObject().value(QLatin1String("inputs")).toObject();
        for (const QJsonValue &input : inputs) {
            const QJsonArray slot = input.toArray();
            const QString held = slot.size() >= 2 ? slot.at(1).toString() : QString();
            const QJsonObject reporter = blocks.value(held).toObject();
            if (held.isEmpty() || reporter.value(QLatin1String("shadow")).toBool() ||
                !reporter.value(QLatin1String("opcode")).toString().startsWith(
                    QLatin1String("argument_reporter_")))
                continue;
            holders.insert(held, it.key());
        }
    }
    for (auto it = holders.constBegin(); it != holders.constEnd(); ++it) {
        QJsonObject reporter = blocks.value(it.key()).toObject();
        reporter.insert(QStringLiteral("parent"), it.value());
        blocks.insert(it.key(), reporter);
    }
    return blocks;
}

QString CBlockrunner::getCode(const QString &language, CRunningTrack &track)
{
    CVPBaseBlock *top = getBlock(track.hatGuid);
    if (!top)
        return QString();
    WalkSession session(this);
    QString text;
    const QString first = blockCode(track.hatGuid, language);
    if (!first.isEmpty())
        text += first + QStringLiteral("\r\n");
    // A hat's text and a custom block's function hold their scripts.
    if (isHatOpcode(top->opcode()) || top->opcode() == QLatin1String("procedures_definition"))
        return text;
    QSet<QString> seen{track.hatGuid};
    for (CVPBaseBlock *block = getBlock(top->nextGuid()); block && !seen.contains(block->guid());
         block = getBlock(block->nextGuid())) {
        seen.insert(block->guid());
        const QString line = blockCode(block->guid(), language);
        if (!line.isEmpty())
            text += line + QStringLiteral("\r\n");
        if (text.size() > kMaxProgramText)
            break;
    }
    return text;
}

QString CBlockrunner::getCode(const QString &language, const QString &hatGuid)
{
    QString text = QStringLiteral("import Ferrow\r\n\r\n");
    for (const TrackPtr &track : qAsConst(m_listTracks)) {
        if (!hatGuid.isEmpty() && track->hatGuid != hatGuid)
            continue;
        const QString script = getCode(language, *track);
        if (!script.isEmpty())
            text += script + QStringLiteral("\r\n");
        if (!hatGuid.isEmpty())
            break;
    }
    return text;
}
