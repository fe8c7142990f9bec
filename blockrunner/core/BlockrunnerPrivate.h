#pragma once

#include "blockrunner/core/BlockScheduler.h"
#include "blockrunner/core/BlockSoundState.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>

class CBlockrunner;
class CKVRootObject;
class CVPBaseBlock;
class IKvPage;
struct CParsedProgram;

// What only the engine's own files see of it: its side of the scheduler (the
// scheduler's host: blocks, their runs, what an ended script reports), the
// state it keeps for a run's status and the export, the blocks dropped while
// a run is on the stack, and the steps of starting, dropping a program and
// showing the bubble.
class CBlockrunnerPrivate final : public IBlockSchedulerHost
{
public:
    explicit CBlockrunnerPrivate(CBlockrunner &engine);

    CVPBaseBlock *scheduledBlock(const QString &guid) const override;
    quint64 scheduledTable() const override;
    void beginTurn() override;
    bool runScheduled(CVPBaseBlock *block, bool &done, bool &yield, bool &hasValue,
                      QVariant &value, const QString &hatGuid) override;
    void scriptEnded(const CRunningTrack &track) override;

    // The engine of an object among the engines alive in the process (GUI thread).
    static CBlockrunner *liveEngineOf(CKVRootObject *owner, IKvPage *page);
    // The engine that owns the page's pop-ups: `e` or its page's, or null.
    static CBlockrunner *pageEngine(CBlockrunner &e);
    static void init(CBlockrunner &e);
    static void judgeBGAnimated(CBlockrunner &e);
    // Lets the document show its timer when a script (or the one of
    // `startGuid`) uses it.
    static void containTimerThenShow(CBlockrunner &e);
    static void containTimerThenShow(CBlockrunner &e, const QString &startGuid);
    static void dropProgram(CBlockrunner &e);
    // The blocks of `program` put into the engine's emptied table: by the
    // program's load plan where it has one, else one by one.
    static void loadBlocks(CBlockrunner &e, const QSharedPointer<const CParsedProgram> &program);
    // Frees the dropped blocks and tracks once no run is on the stack.
    static void releaseGraveyard(CBlockrunner &e);
    static void setTalkThink(CBlockrunner &e, int kind, const QString &text);
    static void updateTalkThinkPos(CBlockrunner &e);
    // Takes the bubble off the page and the pop-ups out of the scene (the
    // page is being left or the engine goes).
    static void releasePageItems(CBlockrunner &e);
    // A clone's engine kept as its clone goes (park), and taken up by another
    // clone of the same program as a new engine starts (reuse); false where it
    // cannot be: not a clone's, blocks made with the program that hold what
    // the world was when they were made, or (reuse) a run still on its stack.
    static bool park(CBlockrunner &e);
    static bool reuse(CBlockrunner &e, CKVRootObject *owner);
    // The page left by a parked engine, its links to the page's scene and
    // document kept quiet (leavePageParked), or dropped (dropParkedLinks: the
    // engine goes, or comes back elsewhere).
    static void leavePageParked(CBlockrunner &e);
    static void dropParkedLinks(CBlockrunner &e);
    // Takes the engine off the clones whose first turn is still to come.
    static void dropFirstTurn(CBlockrunner &e);

    bool documentConnected = false;
    bool savedResizeMode = true;
    QMap<QString, QString> broadcasts;
    QJsonObject comments;
    QList<CVPBaseBlock *> deadBlocks;
    // Whether the engine may be parked and taken up again (see park), and
    // the sound state its program starts with.
    bool reusable = false;
    bool parked = false;
    IKvPage *parkedOn = nullptr; // while parked: the page it comes back to
    CBlockSoundState startSound;

private:
    CBlockrunner &q;
};
