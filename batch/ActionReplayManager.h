#pragma once

#include "batch/ActionRecords.h"

#include <QJsonArray>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class CBatchProcess;
class CObjectListModel;
class IActionReplayHost;

// The user's recorded actions: groups of actions, each an ordered list of
// recorded batch steps. Two views of one tree are kept in step: the records
// (m_groups), which playback walks and the action file stores, and the flat
// list the actions dialog shows as an indented tree (one row per group,
// action, step and step parameter, in pre-order).
//
// A row's block is the row and every following row that is deeper, or a
// parameter row (level 2, id 0) of its own level. Ids are positive and unique
// among all groups, actions and steps.
//
// GUI thread only. Playback runs one step per batch job, the next step
// starting when the job before has ended, so the window stays live and a stop
// ends it.
class CActionReplayManager : public QObject
{
    Q_OBJECT

public:
    static CActionReplayManager *GetInstance();
    static CActionReplayManager *existingInstance();
    static void ReleaseInstance();

    // The window side; not owned. Without one no box, file dialog or window
    // is shown (a question reads as No).
    void setHost(IActionReplayHost *host) { m_host = host; }

    // A dialog command keyed by "cmd_type"; false without one.
    bool actionProcess(const QVariantMap &command);

    CObjectListModel *listModel() const { return m_listModel.get(); }
    const QVector<CActionGroup> &groups() const { return m_groups; }
    QList<int> getAllActionGroupKeys() const;
    QStringList getAllActionGroupNames() const;
    int getTotalActionsOfGroup(int groupKey) const;

    // ---- recording ----
    bool isRecording() const { return m_recording; }
    int currentGroupKey() const { return m_curGroupKey; }
    int currentActionId() const { return m_curActionId; }
    // A batch command the batch manager has just started, as a step of the
    // recording action (nothing while not recording).
    void recordBatchStep(const QString &cmdType, const QVariantMap &command);
    // The rows of the step just appended to the recording action.
    void addStepRows(const CActionStep &step);
    void setItemExpand(int id, bool expand);

    // ---- playback ----
    bool isPlaying() const { return m_playing; }
    // Plays the actions and steps of the ids in order (see actionProcess
    // "start_execute"); false when nothing could start.
    bool playActions(const QJsonArray &ids);
    // Why a recorded command may not be replayed; empty when it may. An
    // action file is outside input: every step is checked before its job.
    static QString stepRefusal(const QVariantMap &step);

    // ---- the action file ----
    // False, and the user told when there is a host, when it cannot be written.
    bool saveToFile(const QString &path);
    // False with the tree unchanged when the file is unreadable or unsound.
    bool loadFromFile(const QString &path);
    QString presetPath() const { return m_presetPath; }

    // The text of a parameter row: name, "  :  ", the value.
    static QString paramRowName(const CActionParam &param);

signals:
    void notifyActionCreated(int actionId);
    void notifyActionDragDone(bool done);
    void notifyActionPresetLoaded();
    void notifyActionReplayFinished();

private:
    CActionReplayManager();
    ~CActionReplayManager() override;

    // ---- ids and lookups ----
    int newId();
    bool idInUse(int id) const;
    int rowOf(int id) const;
    int blockEnd(int row) const;
    int groupIndex(int key) const;
    // The record with that id in pre-order: kind 0 group, 1 action, 2 step;
    // -1 when none. The indexes are set as far as the kind goes.
    int findRecord(int id, int *group, int *action, int *step) const;

    // ---- operations ----
    void createGroup(const QString &name);
    bool createAction(int groupKey, const QString &name);
    // An action record with a new id and its row at the end of its group's block.
    int addAction(int groupIndex, const QString &name, bool selected);
    void startRecord(const QVariantMap &command);
    void stopRecord();
    void select(int id, bool on, bool more);
    void rename(int id, const QString &name);
    void checkboxChanged(int id, bool checked);
    bool deleteItem(int id);
    bool dragItem(int src, int dest);
    bool moveRecord(int src, int dest);
    void importFile();
    void exportFile();
    QVariantMap row(int id, const QString &name, int level, bool expand, bool selected, bool checked) const;

    // ---- playback ----
    void playNext();
    void jobEnded();
    void endPlayback(bool aborted);
    void stopPlayback();
    int ask(const QString &titleId, const QString &titleDefault, const QString &text, const QString &buttons,
            const QString &icon);
    void tell(const QString &text);

    QMutex m_mutex;
    std::unique_ptr<CObjectListModel> m_listModel;
    QVector<CActionGroup> m_groups;
    IActionReplayHost *m_host = nullptr;
    QPointer<CBatchProcess> m_batchProcess;
    bool m_recording = false;
    QString m_curGroupName;
    QString m_curActionName;
    int m_curGroupKey = 0;
    int m_curActionId = 0;
    QString m_presetPath;
    QString m_lastDir;
    // Seeded once: two ids drawn within one second differ.
    QRandomGenerator m_random;

    // The steps still to play (their command maps and names), whether a job
    // of this playback runs, and what went wrong so far.
    struct PendingStep
    {
        QString name;
        QVariantMap command;
    };
    QVector<PendingStep> m_queue;
    bool m_playing = false;
    bool m_jobRunning = false;
    bool m_stopRequested = false;
    bool m_listFailed = false;
    QString m_runningStep;
    QStringList m_failedSteps;
    QStringList m_failedFiles;
};
