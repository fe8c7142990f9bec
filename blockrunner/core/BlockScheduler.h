#pragma once

#include "blockrunner/core/BlockrunnerGlobal.h"
#include "blockrunner/core/EventLatches.h"
#include "blockrunner/core/SharedText.h"

#include <QLatin1String>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <atomic>

class CBlockRuns;
class CBlockTable;
class CVPBaseBlock;
class IKvPage;
class QObject;
class QTimer;

// One script in execution.
struct CRunningTrack
{
    bool finished = false;
    QString hatGuid;
    QString currentGuid;
    QString message;
    // The name the track receives `message` by on the page.
    QString receiver;
    bool manualRun = false;
    bool temporary = false;
    bool rearm = false;
    // The block currentGuid named when the track's turn last ended, while
    // the block table stays (the text is held, so the same characters mean
    // the same GUID).
    QString foundGuid;
    CVPBaseBlock *foundBlock = nullptr;
    quint64 foundTable = 0;
    // While "stop this script" leaves a custom block's body: the number of
    // the call frame it returns from (0: none). The track stands as finished
    // until that call takes the return.
    quint64 returnFrame = 0;
};

// What the scheduler asks of the engine whose scripts it runs.
class IBlockSchedulerHost
{
public:
    virtual ~IBlockSchedulerHost() = default;
    // The program's block of `guid`, or null.
    virtual CVPBaseBlock *scheduledBlock(const QString &guid) const = 0;
    // Moves on whenever the block table changes.
    virtual quint64 scheduledTable() const = 0;
    // A track's turn begins: the turn's runs start afresh.
    virtual void beginTurn() = 0;
    // Runs `block` once for the track of `hatGuid`; false where the engine
    // refuses the run (nothing ran).
    virtual bool runScheduled(CVPBaseBlock *block, bool &done, bool &yield, bool &hasValue,
                              QVariant &value, const QString &hatGuid) = 0;
    // The script of `track` has come to its end (before its hat re-arms it).
    virtual void scriptEnded(const CRunningTrack &track) = 0;

    // Set by a host whose turns are those of `runs` (beginTurn is
    // runs.beginTurn(), runScheduled is runs.runNested) and whose block table
    // is `table` (scheduledTable is table.changes()): a scheduler made for it
    // then takes them in place, without a call. Null: the calls are made.
    CBlockRuns *turnRuns() const { return m_pTurnRuns; }
    const CBlockTable *turnTable() const { return m_pTurnTable; }

protected:
    void runTurnsBy(CBlockRuns &runs, const CBlockTable &table)
    {
        m_pTurnRuns = &runs;
        m_pTurnTable = &table;
    }
    IBlockSchedulerHost() = default;
    IBlockSchedulerHost(const IBlockSchedulerHost &) = default;
    IBlockSchedulerHost &operator=(const IBlockSchedulerHost &) = default;

private:
    CBlockRuns *m_pTurnRuns = nullptr;
    const CBlockTable *m_pTurnTable = nullptr;
};

// The scheduler of one engine: its tracks (one per top-level stack, in the
// order the program made them), the 10 ms tick timer, the running flag, the
// green-flag and clone latches and the event latches. A tick gives every track
// one turn, in list order; a turn runs the track's blocks until one yields, the
// script ends or the turn's time is spent (TurnClock). The blocks, their runs
// and what an ended script reports belong to the engine (the host).
class BLOCKRUNNER_EXPORT CBlockScheduler
{
public:
    using TrackPtr = QSharedPointer<CRunningTrack>;

    static constexpr int kTurnMs = 10;

    // The tick timer is made a child of `timerParent`; its timeout is the
    // owner's to connect.
    CBlockScheduler(IBlockSchedulerHost &host, QObject *timerParent);
    ~CBlockScheduler();
    CBlockScheduler(const CBlockScheduler &) = delete;
    CBlockScheduler &operator=(const CBlockScheduler &) = delete;

    // --- tracks ------------------------------------------------------------------
    const QList<TrackPtr> &trackList() const { return m_listTracks; }
    // Copies, in creation order.
    QList<CRunningTrack> tracks() const;
    // The index of the hat's track, made armed when there is none yet.
    int addTrack(const QString &hatGuid, bool rearm);
    // The first track of the hat, or null. A track handed out may be ended
    // by its taker: it counts as a stop (see stops).
    CRunningTrack *findTrack(const QString &hatGuid)
    {
        noteStop();
        return lookUp(hatGuid);
    }
    bool checkTrackIfFinish(const QString &hatGuid) const
    {
        // A block's run asks for its own track again and again, by the same string.
        const CRunningTrack *track =
            m_nFoundAt == m_nTrackChanges && SharedText::sameString(m_strFoundHat, hatGuid)
                ? m_pFoundTrack
                : lookUp(hatGuid);
        return track ? track->finished : true;
    }
    // Moves on whenever a track of any engine may have ended or gone (ended,
    // stopped, handed out by findTrack, the track list changed). A track asked
    // once (checkTrackIfFinish) stands as it was while the count stays: a run
    // of blocks asks again only after it moved.
    static quint64 stops() { return s_stops.load(std::memory_order_relaxed); }
    bool hasScriptUnderWay() const;
    // Drops every track; with `deferred` (a run is on the stack) they wait
    // among the dead tracks until freeDeadTracks.
    void dropTracks(bool deferred);
    bool hasDeadTracks() const { return !m_deadTracks.isEmpty(); }
    void freeDeadTracks() { m_deadTracks.clear(); }
    // The engine goes: the timer, then every track.
    void clear();
    // As made with its tracks (an engine taken up again): not running, no
    // latch set, every track at its hat.
    void restart();

    // --- ticks -------------------------------------------------------------------
    QTimer *timer() const { return m_pTimer; }
    bool isRunning() const { return m_bRunning; }
    bool isTimerActive() const;
    // Every track's turn, in list order (tracks added meanwhile take theirs too).
    void runTick();
    // The end of a tick: the one-turn latches are cleared, the event latches expired.
    void resetFlagsAferTimeSlice()
    {
        m_latches.endTurn();
        m_bScriptTrigger = false;
        m_bCloneStart = false;
        // Most ticks have no latch to expire: they do not read the clock.
        if (m_latches.anyToExpire())
            m_latches.expire();
    }
    // The time one turn of a track may take before it gives the thread back
    // (kTurnMs unless changed; at most 0 restores it).
    static int turnMs() { return s_turnMs.load(std::memory_order_relaxed); }
    static void setTurnMs(int ms);

    // --- starting ------------------------------------------------------------------
    // The running flag set and the tick timer started; with `tickNow` its
    // first tick comes as soon as the event loop turns, the next ones every
    // kTurnMs.
    void startRunning(bool tickNow = false);
    // The green flag: receivers registered with `page`, every track armed,
    // the green-flag latch set for the first tick, which comes at once.
    // `owner` (an object's GUID, empty for a page's engine) keeps the
    // engine's receivers apart from those of other engines with the same
    // hats (its clones).
    void startTrigger(IKvPage *page, const QString &owner = QString());
    // A clone starts its clone hats, never its green-flag scripts.
    void startAsClone(IKvPage *page, const QString &owner = QString());
    // The engine leaves `page`: its receivers are withdrawn.
    void unregisterReceivers(IKvPage *page);
    // The script of `hatGuid` started by hand (after startRunning, `hasValue`
    // false): false where nothing ran.
    bool runTrack(const QString &hatGuid, bool &hasValue, QVariant &value);
    // The palette block whose track stands at `index` run once; a track done
    // at once goes. false where nothing ran.
    bool runTemporaryTrack(int index, bool &hasValue, QVariant &value);
    // Arms every idle or ended track whose hat has `opcode` (a key or a click).
    void armWaitingHats(QLatin1String opcode);

    // --- stopping ------------------------------------------------------------------
    // Every track ends; the blocks the tracks stand at are stopped.
    void stopTracks();
    // The running flag cleared; a clone's timer stops too.
    void stopRunning();
    // The running flag cleared, the timer stopped and the tracks of `hatGuid`
    // (empty: all) idle; temporary ones go.
    void resetTracks(const QString &hatGuid);
    // "stop" "this script" (`onlyThis`, the track of `hat`) or "other scripts".
    void stopScripts(const QString &hat, bool onlyThis);
    // Ends the first track of the hat now.
    void finishTrack(const QString &hatGuid);

    // --- latches -------------------------------------------------------------------
    CEventLatches &latches() { return m_latches; }
    const CEventLatches &latches() const { return m_latches; }
    bool scriptTrigger() const { return m_bScriptTrigger; }
    bool asCloneStart() const { return m_bCloneStart; }
    bool isClone() const { return m_bClone; }

    static bool isHatOpcode(const QString &opcode);

private:
    // The track's turn of a tick: its hat asked, its blocks run, its end told.
    void runTurn(CRunningTrack &track);
    void endScript(CRunningTrack &track);
    // The top block's run of a script started by hand; true when it was done.
    bool runFirstTurn(CRunningTrack &track, CVPBaseBlock *top, bool &hasValue, QVariant &value);
    // Runs the track's blocks from `currentGuid` on, until one yields, the
    // script ends or the turn's time is spent; `currentGuid` follows.
    // `changesBefore`: the track list's changes as the track's turn began.
    void runBlock(CRunningTrack &track, quint64 changesBefore);
    // What the hats and the blocks of a turn answer (their values are not
    // wanted), kept so that a turn makes none of its own.
    QVariant m_value;
    void armTrack(CRunningTrack &track);
    void armAll();
    void registerReceivers(IKvPage *page, const QString &owner);
    void trackListChanged()
    {
        ++m_nTrackChanges;
        noteStop();
    }
    static void noteStop() { s_stops.fetch_add(1, std::memory_order_relaxed); }
    CRunningTrack *lookUp(const QString &hatGuid) const;

    // What a turn asks of the host (see IBlockSchedulerHost::turnRuns).
    void beginHostTurn();
    quint64 hostTable() const;
    bool runOnHost(CVPBaseBlock *block, bool &done, bool &yield, bool &hasValue, const QString &hatGuid);

    IBlockSchedulerHost &m_host;
    CBlockRuns *const m_pTurnRuns;
    const CBlockTable *const m_pTurnTable;
    QTimer *m_pTimer = nullptr;
    bool m_bRunning = false;
    bool m_bScriptTrigger = false;
    bool m_bCloneStart = false;
    bool m_bClone = false;
    CEventLatches m_latches;
    QList<TrackPtr> m_listTracks;
    // Tracks dropped while a run may still hold them.
    QList<TrackPtr> m_deadTracks;
    // The last answer of findTrack, valid while the track list is unchanged
    // (its GUID string held, so the same characters mean the same text).
    mutable QString m_strFoundHat;
    mutable CRunningTrack *m_pFoundTrack = nullptr;
    mutable quint64 m_nFoundAt = 0;
    quint64 m_nTrackChanges = 1;
    static inline std::atomic<int> s_turnMs{kTurnMs};
    static inline std::atomic<quint64> s_stops{0};
};
