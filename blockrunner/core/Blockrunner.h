#pragma once

#include "blockrunner/core/BlockCalls.h"
#include "blockrunner/core/BlockLimits.h"
#include "blockrunner/core/BlockLists.h"
#include "blockrunner/core/BlockPenState.h"
#include "blockrunner/core/BlockPopupState.h"
#include "blockrunner/core/BlockRuns.h"
#include "blockrunner/core/BlockScheduler.h"
#include "blockrunner/core/BlockSoundState.h"
#include "blockrunner/core/BlockTable.h"
#include "blockrunner/core/BlockVariables.h"
#include "blockrunner/core/BlockWalk.h"
#include "blockrunner/core/PendingMove.h"
#include "blockrunner/core/BlockrunnerGlobal.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

#include <memory>

class CBlockrunnerPrivate;
class CKVRootObject;
class CVPBaseBlock;
class IDocument;
struct CParsedBlock;
class IKvPage;
class QPainterPath;

// The block engine of one programmed page or page object, made and driven by the
// framework; its scripts run in 10 ms ticks on the GUI thread (CBlockScheduler). Its signal
// and slot signatures are the library's interface (connected by their normalised texts).
class BLOCKRUNNER_EXPORT CBlockrunner : public QObject, public CBlockLimits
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
    // The owner object, with the moves made so far put on it (settleMove, see CPendingMove).
    CKVRootObject *getRootObj() const { settleMove(); return m_pRootObject; }
    void settleMove() const;
    bool isPageEngine() const { return m_bPageEngine; }

    // --- program and identifiers ------------------------------------------------
    void parseJsonString(const QString &text);
    void reinitBlocks();
    CVPBaseBlock *getBlock(const QString &guid) const { return m_blocks.find(guid); }
    // Moves on whenever the block table changes (see CBlockTable::changes).
    quint64 blockTable() const { return m_blocks.changes(); }
    QString generateGUID() const;
    QString getGUIDByName(const QString &name, bool isList);
    QMap<QString, QString> getBroadcast() const;
    QString getBroadcastGUID(const QString &name);
    void addComment(const QString &commentGuid, QJsonObject comment);
    QJsonObject getComment() const;

    // --- run status and scheduling ----------------------------------------------------
    void saveStatus();
    void restoreStatus();
    void resetVPParameter();
    void startTrigger();
    void startAsClone();
    void resetClone();
    bool asCloneStart() const { return m_scheduler.asCloneStart(); }
    bool isClone() const { return m_scheduler.isClone(); }
    void process();
    bool scriptTrigger() const { return m_scheduler.scriptTrigger(); }
    bool checkTrackIfFinish(const QString &hat) const { return m_scheduler.checkTrackIfFinish(hat); }
    void setRunningBlock(const QString &blockJson, bool &hasValue, QVariant &value);
    void setRunningTrack(const QString &hatGuid, bool &hasValue, QVariant &value);
    void resetRunningBlock();
    void resetRunningBlock(const QString &hatGuid);
    bool isRunning() const { return m_scheduler.isRunning(); }
    bool isTimerActive() const { return m_scheduler.isTimerActive(); }
    // Ends the track now (as "stop this script"), logging why.
    void finishTrack(const QString &trackGuid, const QString &why);
    void doSendCommand(QVariantMap &command);

    // The parts blocks use: a turn's runs, walks, variables, lists and calls.
    CBlockRuns &runs() { return m_runs; }
    CBlockWalk &walk() { return m_walk; }
    CBlockVariables &variables() { return m_variables; }
    CBlockLists &lists() { return m_lists; }
    CBlockCalls &calls() { return m_calls; }
    const CBlockCalls &calls() const { return m_calls; }

    // Tracks, in creation order (copies; for the framework's tests and queries).
    QList<CRunningTrack> tracks() const { return m_scheduler.tracks(); }
    // Whether a script stands between its hat and its end (not a hat that waits).
    bool hasScriptUnderWay() const { return m_scheduler.hasScriptUnderWay(); }
    // Moves on whenever an engine comes, goes or changes its page (drivers gather them again).
    static quint64 enginesChanged() { return s_enginesChanged; }
    int blockCount() const { return m_blocks.size(); }
    bool resizeMode() const { return m_bResizeMode; }
    const CBlockPenState &pen() const { return m_pen; }
    CBlockSoundState &sound() { return m_sound; }
    const CBlockSoundState &sound() const { return m_sound; }

    // --- input events and latches -------------------------------------------------
    QMap<int, QTime> keyValue() const { return m_scheduler.latches().keys(); }
    static int stringToKey(const QString &name);
    static QString keyToString(int key);
    QString convertScratchKeyCode(const QString &name) const;
    bool receiveMessage(const QString &name, QTime &time, quint64 &sequence) const;
    // The oldest message of `name` sent after the one numbered `after` (numbers start
    // at 1): a receiver takes each message once, however many come within one tick.
    bool receiveMessage(const QString &name, quint64 after, QTime &time, quint64 &sequence) const;
    bool pageSwitched(int pageNumber, QTime &time) const;
    bool mouseDown(QTime &time) const;
    bool objBeClicked(QTime &time) const;
    void setObjBeClicked(bool clicked);
    bool isBGAnimated() const { return m_bBGAnimated; }

    // --- bubbles and pop-ups (on the page engine; an object engine hands them on) ---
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
    // The bubble, the chat dialog and the answer pop-ups this engine shows.
    const CBlockPopupState &popups() const { return m_popups; }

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
    // Whether anything besides the engine receives its commands (blocks then send maps).
    bool commandsWatched() const
    {
        return m_bCountReceivers ? countCommandReceivers() : m_nCommandReceivers > 0;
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

    // --- export ---------------------------------------------------------------------
    // The Scratch 3 blocks of every exportable script (getComment(): its notes).
    QJsonObject generateScratchCode();
    // The program as text: the import, then each script (or `hatGuid`'s), each ending CR LF.
    QString getCode(const QString &language, const QString &hatGuid);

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
    mutable bool m_bCountReceivers = false;
    bool countCommandReceivers() const;

    // The engine's helpers, which work on its state.
    friend class CBlockCommandTable;
    friend class CBlockrunnerPrivate;
    friend class CFrameMoves;
    friend class CBlockWalkSession;
    friend class CBlockCalls;
    friend class CBlockVariables;
    friend class CBlockLists;
    // `parsed`: the block's shared parsed form, when it comes from one.
    int factoryCreate(QJsonObject &block, const CParsedBlock *parsed = nullptr);

    bool m_bPageEngine = false;
    CKVRootObject *m_pRootObject = nullptr;
    IKvPage *m_pPage = nullptr;
    IDocument *m_pDocument = nullptr;
    bool m_bResizeMode = true;
    CBlockTable m_blocks;
    CBlockSoundState m_sound;
    bool m_bBGAnimated = false;
    CBlockPenState m_pen;
    CBlockPopupState m_popups;
    mutable CPendingMove m_move;

    CBlockRuns m_runs;
    CBlockWalk m_walk{*this};
    CBlockVariables m_variables{*this};
    CBlockLists m_lists{*this};
    CBlockCalls m_calls{*this};
    const std::unique_ptr<CBlockrunnerPrivate> d;
    // Tracks, ticks, latches; made after every member its host (d) may ask for.
    CBlockScheduler m_scheduler;
    static inline quint64 s_enginesChanged = 0; // GUI thread
};
