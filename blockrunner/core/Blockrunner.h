#pragma once

#include "blockrunner/core/BlockScheduler.h"
#include "blockrunner/core/BlockrunnerGlobal.h"
#include "blockrunner/core/ProgramValueStore.h"

#include <QColor>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>
#include <QVarLengthArray>
#include <QVector>

#include <algorithm>

class CKVRootObject;
class CVPBaseBlock;
class CVPChatDialogWidget;
class CVPOptionResponseWidget;
class CVPTextResponseWidget;
class IDocument;
class IKvPage;
class QGraphicsProxyWidget;
class QPainterPath;

// The block engine of one programmed page or page object. The framework creates
// one per program, binds it to its page and document, loads the program JSON and
// drives it; the scripts run cooperatively in 10 ms ticks on the GUI thread. Its
// signal and slot signatures are part of the library's interface (the framework
// connects them by their normalised texts). Its scripts are scheduled by its
// CBlockScheduler, which asks the engine for blocks and their runs.
class BLOCKRUNNER_EXPORT CBlockrunner : public QObject, private IBlockSchedulerHost
{
    Q_OBJECT

public:
    CBlockrunner(CKVRootObject *object, QObject *parent);
    CBlockrunner(IKvPage *page, QObject *parent);
    ~CBlockrunner() override;

    // --- binding -----------------------------------------------------------------
    void setBelongPage(IKvPage *page);
    void setBelongDocument(IDocument *document);
    IKvPage *getBelongPage() const { return m_pPage; }
    IDocument *getBelongDocument() const { return m_pDocument; }
    CKVRootObject *getRootObj() const { return m_pRootObject; }
    bool isPageEngine() const { return m_bPageEngine; }

    // --- program and identifiers ------------------------------------------------
    void parseJsonString(const QString &text);
    void reinitBlocks();
    CVPBaseBlock *getBlock(const QString &guid) const;
    // Moves on whenever the block table changes: a block found while it is
    // unchanged is still the block of that GUID.
    quint64 blockTable() const { return m_nTableChanges; }
    QString generateGUID() const;
    QString getGUIDByName(const QString &name, bool isList);
    QMap<QString, QString> getBroadcast() const { return m_mapBroadcast; }
    QString getBroadcastGUID(const QString &name);
    void addComment(const QString &commentGuid, QJsonObject comment);
    QJsonObject getComment() const { return m_jsonComments; }

    // --- run status ---------------------------------------------------------------
    void saveStatus();
    void restoreStatus();
    void resetVPParameter();

    // --- scheduling -----------------------------------------------------------------
    void startTrigger();
    void startAsClone();
    void resetClone();
    bool asCloneStart() const { return m_scheduler.asCloneStart(); }
    bool isClone() const { return m_scheduler.isClone(); }
    void process();
    bool scriptTrigger() const { return m_scheduler.scriptTrigger(); }
    bool checkTrackIfFinish(const QString &hatGuid) const
    {
        return m_scheduler.checkTrackIfFinish(hatGuid);
    }
    void setRunningBlock(const QString &blockJson, bool &hasValue, QVariant &value);
    void setRunningTrack(const QString &hatGuid, bool &hasValue, QVariant &value);
    void resetRunningBlock();
    void resetRunningBlock(const QString &hatGuid);
    bool isRunning() const { return m_scheduler.isRunning(); }
    bool isTimerActive() const { return m_scheduler.isTimerActive(); }
    // The GUID comparisons of core/SharedText.h.
    static bool sameString(const QString &a, const QString &b)
    {
        return SharedText::sameString(a, b);
    }
    static bool sameText(const QString &a, const QString &b) { return SharedText::sameText(a, b); }
    static void assignText(QString &to, const QString &from) { SharedText::assignText(to, from); }
    // Runs a block from inside another block's run (sub-blocks, reporters). Nesting
    // past the limit answers no run: false, so the caller treats the block as
    // missing instead of recursing through a cyclic program without end.
    // Defined with the block class (VPBaseBlock.h), so that a block's run of
    // its sub-blocks costs no call of its own.
    inline bool runNested(CVPBaseBlock *block, bool &done, bool &yield, bool &hasValue,
                          QVariant &value, const QString &trackGuid);
    // runNested for the block's straight run (CVPBaseBlock::runStraight):
    // false, with nothing run or spent, where runNested would refuse the block
    // or the block has to run the usual way.
    inline bool runStraightNested(CVPBaseBlock *block);

    // Walks along nested scripts (timer use, program text, export). A walk is
    // everything done while at least one WalkSession lives; within it each block's
    // answer is made once and reused where programs share blocks, so a walk costs
    // one visit per block however many paths lead to it.
    class WalkSession
    {
    public:
        explicit WalkSession(CBlockrunner *engine);
        ~WalkSession();
        WalkSession(const WalkSession &) = delete;
        WalkSession &operator=(const WalkSession &) = delete;

    private:
        CBlockrunner *m_pEngine;
    };
    // Entering one block of a walk: false past the nesting limit or the walk's
    // visit budget, where the walk stops (and counts as cut). Every true is paired
    // with leaveWalk.
    bool enterWalk();
    void leaveWalk();
    // The block's program text, made once per walk. A block met again while its
    // own text is being made (a cycle) answers empty; once a text is longer than
    // kMaxProgramText characters, it and every later text of the walk answer
    // empty, the walk is cut, and one line is logged.
    QString blockCode(const QString &guid, const QString &language);
    // Whether the block uses the program timer, asked once per walk.
    bool blockUsesTimer(const QString &guid);
    // Writes the block, and every block its export names, into `blocks`, each
    // once, without recursion along scripts.
    void exportBlock(const QString &guid, QJsonObject &blocks);
    // Blocks entered by the present or last walk, and whether a bound cut it short
    // (its answers then lack what lay past the bound).
    int walkVisits() const { return m_nWalkVisits; }
    bool walkCut() const { return m_bWalkCut; }

    // Tracks, in creation order (copies; for the framework's tests and queries).
    QList<CRunningTrack> tracks() const { return m_scheduler.tracks(); }
    // Whether a script stands between its hat and its end (hats waiting for
    // their event do not count).
    bool hasScriptUnderWay() const { return m_scheduler.hasScriptUnderWay(); }
    // Moves on whenever an engine is made or goes, or changes its page: a
    // driver holding a page's engines gathers them again when it moved.
    static quint64 enginesChanged() { return s_enginesChanged; }
    int blockCount() const { return m_mapBlocks.size(); }
    int soundVolume() const { return m_nSoundVolume; }
    bool resizeMode() const { return m_bResizeMode; }
    int penSize() const { return m_nPenSize; }
    QColor penColor() const { return m_penColor; }
    QString penType() const { return m_strPenType; }
    bool penDown() const { return m_bPenDown; }
    // The music tempo in beats per minute: 60 when the engine is made, held to
    // 20..500 (a tempo that is no number leaves it).
    double musicTempo() const { return m_dMusicTempo; }
    void setMusicTempo(double tempo)
    {
        if (tempo == tempo)
            m_dMusicTempo = tempo < 20 ? 20 : (tempo > 500 ? 500 : tempo);
    }

    // --- input events and latches -------------------------------------------------
    QMap<int, QTime> keyValue() const { return m_scheduler.latches().keys(); }
    static int stringToKey(const QString &name);
    static QString keyToString(int key);
    QString convertScratchKeyCode(const QString &name) const;
    bool receiveMessage(const QString &name, QTime &time, quint64 &sequence) const;
    // The oldest message of `name` sent after the one numbered `after` (numbers
    // start at 1 and grow with every message), so that a receiver takes each
    // message once, however many arrive within one tick.
    bool receiveMessage(const QString &name, quint64 after, QTime &time, quint64 &sequence) const;
    bool pageSwitched(int pageNumber, QTime &time) const;
    bool mouseDown(QTime &time) const;
    bool objBeClicked(QTime &time) const;
    void setObjBeClicked(bool clicked);
    bool isBGAnimated() const { return m_bBGAnimated; }

    // --- commands ------------------------------------------------------------------
    void doSendCommand(QVariantMap &command);

    // --- bubbles and pop-ups ---------------------------------------------------------
    // Pop-ups live on the page engine; an object engine hands them on to it.
    void hideTalkThinkObj();
    void setAskResponse(const QString &askerGuid, const QString &question);
    void setOptionResponse(const QString &askerGuid, const QString &question,
                           const QStringList &options);
    void setChatDialog(const QString &speakerGuid, const QString &message);
    void getAskResponseText(QString &answer);
    void getOptionResponse(QString &chosen, int &number);
    bool ifAskResponseFinish();
    bool ifChatDialogFinish();
    bool ifOptionResponseFinish();
    bool ifPopUpWidgetFinish();
    // The owner's bubble while it lies on the page, else null.
    CKVRootObject *talkThinkObject();
    CVPChatDialogWidget *chatDialogWidget() const;
    CVPTextResponseWidget *textResponseWidget() const;
    CVPOptionResponseWidget *optionResponseWidget() const;
    QGraphicsProxyWidget *chatDialogItem() const;
    QGraphicsProxyWidget *textResponseItem() const;
    QGraphicsProxyWidget *optionResponseItem() const;

    // --- queries for blocks -----------------------------------------------------------
    CKVRootObject *GetRootObjByGUID(QString guid);
    bool checkMessageAllDone(const QString &name);
    int currentPage();
    int docCurrentPage();
    QSizeF getPageSize();
    QSizeF getObjectSize();
    QPointF getObjectPos();
    double getObjectRotation();
    bool getObjectShowContent();
    QPainterPath getObjectBoundInScene(CKVRootObject *object);
    bool getSvgObjCenSizeAngle(QPointF &centre, QSizeF &size, double &angle);
    QPointF getMousePos();
    QPointF getRandomPos();
    double processRotateAngle(double angle);
    bool touchingColor(const QString &colour);
    bool colorTouchingColor(const QString &ownColour, const QString &otherColour);
    void detectBumpEdge(bool &touched, bool bounce);
    QVariant getVariable(const QString &name);
    // A variable as a block meets it on every run: found on first use, and
    // found again once the value store has settled (names, displays and
    // programs may have changed since).
    struct VariableRef
    {
        quint64 epoch = 0;
        QString name;
        CProgramValueStore::Variable *variable = nullptr; // where writes go
        IKvPage *page = nullptr;                          // the engine's page when found for a write
        CKVRootObject *display = nullptr;                 // what reads show
        bool forWrite = false;
        // The display's writer in the store, as of writersVersion.
        CProgramValueStore::Variable *writer = nullptr;
        quint64 writersVersion = 0;
    };
    // Whether `ref` was found for `name` (the same characters or an equal text).
    static bool sameName(const VariableRef &ref, const QString &name)
    {
        return sameString(ref.name, name) || ref.name == name;
    }
    // getVariable, through `ref`.
    QVariant readVariable(VariableRef &ref, const QString &name);
    // Whether the variable holds a whole number written by an engine, and
    // which: readVariable gives its text then. Nothing else is read.
    bool readWholeVariable(VariableRef &ref, const QString &name, double &number)
    {
        // Found before and nothing settled or moved since: the writer stands.
        const CProgramValueStore &store = CProgramValueStore::instance();
        if (m_pPage && ref.epoch == store.epoch() && !ref.forWrite &&
            ref.writersVersion == store.writersVersion() && sameName(ref, name)) {
            if (!ref.display || !ref.writer || !ref.writer->whole)
                return false;
            number = ref.writer->number;
            return true;
        }
        return readWholeVariableFound(ref, name, number);
    }
    // Whether runNested would run `block` `depth` levels below the present
    // run, after `runs` more runs of the turn (see CVPBaseBlock::quickNumber).
    // (Defined with the block class, as the two below.)
    inline bool quickRunAllowed(CVPBaseBlock *block, int depth, int runs) const;
    // quickRunAllowed for `count` blocks that are not running, the deepest
    // `depth` levels below the present run, their runs counted one after another.
    bool quickRunsAllowed(int count, int depth) const
    {
        return m_nRunDepth + depth < kMaxNesting && m_nRunBudget - (count - 1) > 0;
    }
    // Whether the block's run is on the stack (the block marks it).
    inline bool isRunning(const CVPBaseBlock *block) const;
    // Spends the runs of reporters answered in place.
    void spendQuickRuns(int runs) { m_nRunBudget -= runs; }
    // The set and change commands, through `ref`.
    // `number` is value.toDouble(), read once where the caller can.
    void writeVariable(VariableRef &ref, const QString &name, bool change, const QVariant &value,
                       double number)
    {
        if (CProgramValueStore::Variable *variable = findForWrite(ref, name)) {
            if (change)
                CProgramValueStore::instance().change(variable, value, number);
            else
                CProgramValueStore::instance().set(variable, value);
        }
    }
    // The set command with a number value.
    void writeVariableNumber(VariableRef &ref, const QString &name, double number)
    {
        if (CProgramValueStore::Variable *variable = findForWrite(ref, name))
            CProgramValueStore::instance().setNumber(variable, number);
    }
    // Whether anything besides the engine itself receives its commands (a
    // block then hands its command over as a map even where a shorter road exists).
    bool commandsWatched() const
    {
        return m_bCountReceivers ? countCommandReceivers() : m_nCommandReceivers > 1;
    }
    QVariant getList(const QString &name, const QString &opcode, const QString &item, int index);
    int getSoundVolume();
    void setSoundVolume(int volume);
    bool isSoundPlaying(const QString &guid);
    bool isVideoPlaying(const QString &guid);
    int getVideoVolume(const QString &guid);
    QString getVideoProgress(const QString &guid);
    double getTimerElapsed();
    void initTimer();
    void setJsonSetting(const QString &id, const QString &value);
    void scenceBoundChanged(const QRectF &rect);
    // The settings text handed to an object: ids and values escaped as JSON strings.
    static QString settingJson(const QString &id, const QString &value);

    // --- custom blocks -----------------------------------------------------------------
    // A call of a custom block enters its definition on a track: the argument
    // values are held in a frame of the track until the call leaves. Each call
    // that is under way runs a body of its own: the definition's blocks for the
    // first, a copy of them (made once, then reused) for a call that comes while
    // the body is busy (recursion, or another track in the same definition).
    // `first` is the first block of that body (empty: none). Answers the frame's
    // number, or 0 where no body could be made (the program would outgrow its
    // bound), with one line logged.
    quint64 enterCall(const QString &trackGuid, CVPBaseBlock *definition,
                      const QHash<QString, QVariant> &arguments, QString &first);
    // The call of frame `frame` is over: its frame and body are free again.
    void leaveCall(const QString &trackGuid, quint64 frame);
    // Whether frame `frame` still stands on the track (a stop drops them all).
    bool hasCallFrame(const QString &trackGuid, quint64 frame) const;
    int callDepth(const QString &trackGuid) const { return m_callFrames.value(trackGuid).size(); }
    // The argument's value in the innermost call of the track; false when the
    // track is in no call or that call has no such argument.
    bool callArgument(const QString &trackGuid, const QString &argumentId, QVariant &value) const;
    // Ends the track now (as "stop this script"), logging why.
    void finishTrack(const QString &trackGuid, const QString &why);
    // "stop this script" run inside a custom block's body: the track's
    // innermost call returns, the script goes on after it. The blocks between
    // see the track as finished and give up their runs; the call of that frame
    // then takes the return (takeReturn). false when the track is in no call.
    bool returnFromCall(const QString &trackGuid);
    // Whether the track is returning from the call of `frame`; if so it runs
    // on, and the blocks of that call's body are reset (loops the stop left
    // under way start afresh on the next call).
    bool takeReturn(const QString &trackGuid, quint64 frame);
    // Whether the present turn has spent its runs (runNested then refuses).
    bool runBudgetSpent() const { return m_nRunBudget <= 0; }
    // Calls nested deeper than this on one track end it.
    static constexpr int kMaxCallDepth = 16;

    // --- export ---------------------------------------------------------------------
    // The Scratch 3 blocks of every exportable script; getComment() then holds
    // the notes of the same export.
    QJsonObject generateScratchCode();
    // The program as text: the module import, then each script (only the one of
    // `hatGuid` when given), each followed by CR LF.
    QString getCode(const QString &language, const QString &hatGuid);

    // Bounds of untrusted programs.
    static constexpr int kMaxProgramBytes = 32 * 1024 * 1024;
    static constexpr int kMaxBlocks = 100000;
    static constexpr int kMaxNesting = 64;
    static constexpr int kTurnMs = CBlockScheduler::kTurnMs;
    // The time one turn of a track may take before it gives the thread back
    // (kTurnMs unless changed). Tests of a program's structure widen it, so that a
    // slow machine does not end their turns early.
    static int turnMs() { return CBlockScheduler::turnMs(); }
    static void setTurnMs(int ms) { CBlockScheduler::setTurnMs(ms); }
    static constexpr int kRunBudget = 100000;
    static constexpr int kMaxProgramText = 1024 * 1024;

signals:
    void sendCommand(QVariantMap command);
    void vpRunningStateChanged(QString id, bool first, bool second);

public slots:
    // The command interpreter: carries a command map out at once, without reply.
    void onRecvCommand(QVariantMap command);
    void onRunningTimeout();
    void onKeyEventForVP(bool first, int key, bool third);
    void onMessageForVP(QString name);
    void onMouseEventForVP(int code, Qt::MouseButtons buttons, QPointF position);
    void onStopSoundForVP();
    void onStopScriptForVP();
    void onCurrentPageChanged(int index);
    void onVPFinishChanged(const QString &name, bool finished);
    void onPlayingChanged(const QString &guid, bool playing);

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    mutable int m_nCommandReceivers = 0;
    mutable bool m_bCountReceivers = true;
    bool countCommandReceivers() const;
    // The scope of a variable command of this engine: "BEPAGE", "OBJGUID",
    // "PARENTOBJGUID" and the name as "VALUE".
    QVariantMap variableScope(const QString &name) const;
    // Finds `ref` again for a read when the store has settled or the name changed.
    void findForRead(VariableRef &ref, const QString &name);
    bool readWholeVariableFound(VariableRef &ref, const QString &name, double &number);
    // Finds `ref` again for a write likewise; null without a document. A page
    // keeps its document for life, so a variable found on the engine's present
    // page still has one.
    CProgramValueStore::Variable *findForWrite(VariableRef &ref, const QString &name)
    {
        if (ref.variable && ref.forWrite && ref.page == m_pPage &&
            ref.epoch == CProgramValueStore::instance().epoch() && sameName(ref, name))
            return ref.variable;
        return findForWriteAgain(ref, name);
    }
    CProgramValueStore::Variable *findForWriteAgain(VariableRef &ref, const QString &name);
    // Engines alive in the process (GUI thread), to find the engine of an object.
    static QList<CBlockrunner *> &liveEngines();
    static CBlockrunner *liveEngineOf(CKVRootObject *owner, IKvPage *page);
    void setTalkThink(int kind, const QString &text);
    void updateTalkThinkPos();
    QRectF speakerRect() const;
    // The engine that owns the page's pop-ups: this one or its page's, or null.
    CBlockrunner *pageEngine();
    IDocument *popupDocument();
    // Takes the bubble off the page and the pop-ups out of the scene (the page is
    // being left or the engine goes).
    void releasePageItems();
    QString generateVideoPosition(qint64 seconds);
    CKVRootObject *videoObject(const QString &guid);

    // The command interpreter's own steps.
    friend class CBlockCommandTable;
    // The owner a variable or list of this engine belongs to, and its clone parent.
    QString variableOwner() const;
    QString variableParent() const;
    // "stop": "all", "this" script (the one of `hat`) or "other scripts".
    void stopScripts(const QString &option, const QString &hat);
    qint64 parseVideoPosition(const QString &text);
    QPointF sceneCentre() const;
    void mirrorTurn();
    void afterMove();
    void afterResize();
    void resizeTo(const QString &name, const QVariantMap &command);
    QPointF calculatePosAfterResize(QSizeF &size);
    QList<CKVRootObject *> getBrotherObjects();
    void moveLayers(bool forward, int steps);
    void setBoolValue(CKVRootObject *object, QString id, bool value);
    void setIntValue(CKVRootObject *object, QString id, int value);
    void setValue(CKVRootObject *object, QString id, QString value);

    using TrackPtr = CBlockScheduler::TrackPtr;

    void init();
    void connectScene(IKvPage *page, bool all);
    void disconnectScene(IKvPage *page);
    int factoryCreate(QJsonObject &block);
    // The scheduler's host: blocks, their runs, and what an ended script reports.
    CVPBaseBlock *scheduledBlock(const QString &guid) const override { return getBlock(guid); }
    quint64 scheduledTable() const override { return m_nTableChanges; }
    void beginTurn() override { m_nRunBudget = kRunBudget; }
    bool runScheduled(CVPBaseBlock *block, bool &done, bool &yield, bool &hasValue,
                      QVariant &value, const QString &hatGuid) override;
    void scriptEnded(const CRunningTrack &track) override;
    void dropCallFrames(const QString &trackGuid);
    // Makes copy `copy` of the definition's body; false where it would pass kMaxBlocks.
    bool copyBody(const QString &definition, int copy);
    void judgeBGAnimated();
    void containTimerThenShow();
    void containTimerThenShow(const QString &startGuid);
    QString getCode(const QString &language, CRunningTrack &track);
    void dropProgram();
    void releaseGraveyard()
    {
        if (m_nRunDepth == 0 && (m_scheduler.hasDeadTracks() || !m_deadBlocks.isEmpty()))
            freeGraveyard();
    }
    void freeGraveyard();
    // Blocks in GUID order (the order of reset calls).
    QList<CVPBaseBlock *> blocksInOrder() const;
    static bool isHatOpcode(const QString &opcode) { return CBlockScheduler::isHatOpcode(opcode); }
    static bool isLoopOpcode(const QString &opcode);

    bool m_bPageEngine = false;
    bool m_bDocumentConnected = false;
    CKVRootObject *m_pRootObject = nullptr;
    IKvPage *m_pPage = nullptr;
    IDocument *m_pDocument = nullptr;
    bool m_bSavedResizeMode = true;
    bool m_bResizeMode = true;
    QMap<QString, CVPBaseBlock *> m_mapBlocks;
    // Recent answers of getBlock, by the address of the GUID's characters:
    // blocks keep asking for the same shared GUID strings (their next and
    // branch links), so most asks cost a pointer comparison. An entry holds its
    // string, so an address seen again is the same unchanged text. Emptied
    // whenever the block table changes.
    struct BlockLookup
    {
        QString guid;
        CVPBaseBlock *block = nullptr;
        quint64 table = 0; // the table's change count the answer belongs to
    };
    static constexpr int kLookupSlots = 64;
    mutable BlockLookup m_blockLookup[kLookupSlots];
    quint64 m_nTableChanges = 1;
    void forgetBlockLookups() { ++m_nTableChanges; }
    QMap<QString, bool> m_mapMediaPlaying;
    int m_nSoundVolume = 100;
    bool m_bBGAnimated = false;
    QMap<QString, QString> m_mapBroadcast;
    QJsonObject m_jsonComments;
    int m_nPenSize = 1;
    QColor m_penColor = QColor(QStringLiteral("#000000"));
    QString m_strPenType;
    bool m_bPenDown = false;
    double m_dMusicTempo = 60;
    CKVRootObject *m_pTalkThinkObj = nullptr;
    QString m_strTalkThinkGuid;
    QPointer<QGraphicsProxyWidget> m_pChatItem;
    QPointer<CVPChatDialogWidget> m_pChatWidget;
    QPointer<QGraphicsProxyWidget> m_pTextItem;
    QPointer<CVPTextResponseWidget> m_pTextWidget;
    QPointer<QGraphicsProxyWidget> m_pOptionItem;
    QPointer<CVPOptionResponseWidget> m_pOptionWidget;
    int m_nOptionCount = 0;

    // Blocks and tracks dropped while a run is on the stack are freed once it returns.
    int m_nRunDepth = 0;
    int m_nWalkDepth = 0;
    // Runs of blocks left in the present turn, and the blocks whose run is on the
    // stack: a block never runs inside its own run, and a program whose blocks ask
    // each other without end gives up when the turn's runs are spent.
    int m_nRunBudget = kRunBudget;
    // Each block on the stack is marked while its run lasts.
    int m_nWalkBudget = kRunBudget;
    int m_nWalkSessions = 0;
    int m_nWalkVisits = 0;
    bool m_bWalkCut = false;
    // Once one text of the walk is too long, every text of it answers empty, so
    // no caller takes a text with a hole for a whole one.
    bool m_bWalkTextTooLong = false;
    QHash<QString, QString> m_walkText;
    QHash<QString, bool> m_walkTimer;
    QSet<QString> m_walkOpen;
    struct ExportRun
    {
        QJsonObject *target = nullptr;
        QStringList queue;
    };
    ExportRun *m_pExport = nullptr;
    struct CallFrame
    {
        quint64 number = 0;
        QString definition;
        int copy = 0;
        QHash<QString, QVariant> arguments;
    };
    // Calls under way, by track, the innermost last.
    QHash<QString, QVector<CallFrame>> m_callFrames;
    quint64 m_nCallFrames = 0;
    // Per definition: which of its bodies (0 its own, then the copies) a call is in.
    QHash<QString, QVector<bool>> m_bodiesInUse;
    // The program's block records by id (the first of an id), kept where it
    // defines custom blocks: their bodies are copied from them.
    QHash<QString, QJsonObject> m_programRecords;
    QList<CVPBaseBlock *> m_deadBlocks;
    // Tracks, ticks, latches; made after every member it may ask for.
    CBlockScheduler m_scheduler{*this, this};
    static inline quint64 s_enginesChanged = 0; // GUI thread
};
