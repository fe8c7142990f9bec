/*
 * Keeps recorded batch commands as a tree of groups, actions and steps, and plays them back. The
 * tree is held twice, as flat list rows for display and as nested records in m_groups, tied
 * together by shared ids, so an operation that adds, moves or removes an entry has to change both.
 * User commands arrive as maps in actionProcess, while recordBatchStep adds a step to the current
 * action as long as recording is on. Playback flattens the chosen actions into a queue and starts
 * one batch job at a time; the end of a job brings control back through jobEnded to playNext until
 * endPlayback reports the result. Row changes after start-up are made under m_mutex.
 */
#include "batch/ActionReplayManager.h"

#include "batch/ActionFile.h"
#include "batch/ActionReplayHost.h"
#include "batch/BatchProcess.h"

#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

namespace {

// Null until GetInstance is first called, and null again after ReleaseInstance.
CActionReplayManager *s_replayManager = nullptr;

// The role names of a row. The constructor repeats the same seven names in its initRoles string,
// so a name changed here must be changed there too.
const QString kId = QStringLiteral("obj_id");
const QString kName = QStringLiteral("obj_name");
const QString kLevel = QStringLiteral("obj_level");
const QString kExpand = QStringLiteral("obj_expand");
const QString kVisible = QStringLiteral("obj_visible");
const QString kSelected = QStringLiteral("obj_selected");
const QString kChecked = QStringLiteral("obj_checked");

// The largest id a draw gives; past it ids are counted on.
constexpr int kMaxDrawnId = 32767;

QString translated(const char *id, const char *english)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(id), QString::fromUtf8(english));
}

// A caller that stores the result as a parameter value stores text, in the language in use when
// the step was recorded. A plain bool stays a bool in the record and is worded by paramRowName.
QString yesNo(bool yes)
{
    return yes ? translated("IDS_BTN_YES", "Yes") : translated("IDS_BTN_NO", "No");
}

} // namespace

// Builds the manager on first use, which also reads the preset file and may fill the tree with a
// first action.
CActionReplayManager *CActionReplayManager::GetInstance()
{
    if (!s_replayManager)
        s_replayManager = new CActionReplayManager;
    return s_replayManager;
}

// May return null. It suits callers that must not bring the manager to life, with its file access,
// just by asking for it.
CActionReplayManager *CActionReplayManager::existingInstance()
{
    return s_replayManager;
}

// Clearing the pointer lets a later GetInstance build a fresh manager instead of handing out the
// deleted one. Calling this with no instance does nothing.
void CActionReplayManager::ReleaseInstance()
{
    delete s_replayManager;
    s_replayManager = nullptr;
}

// Prepares the preset folder, the roles and the tree. The random generator is seeded from the
// global one, so drawn ids differ from run to run.
CActionReplayManager::CActionReplayManager()
    : m_listModel(new CObjectListModel), m_random(QRandomGenerator::global()->generate())
{
    // The parts are joined without adding a separator, so getAppDataPath has to end in one. The
    // folder's own trailing slash serves the file name added below.
    const QString folder = CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("actionReplay/");
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    // Looked up again because mkpath can fail. The preset path then stays empty, which
    // loadFromFile takes as nothing to load.
    if (QFileInfo(folder).isDir())
        m_presetPath = folder + QStringLiteral("actionPreset.as");
    // Where the first import or export dialog starts; later ones start in the folder last used.
    m_lastDir = folder;

    m_listModel->initRoles(QStringLiteral("obj_id,obj_name,obj_level,obj_expand,obj_visible,obj_selected,obj_checked"));
    m_listModel->clear();
    // The result can be ignored: a missing or refused file leaves the list empty, and the length
    // test below catches that.
    loadFromFile(m_presetPath);
    if (m_listModel->length() == 0) {
        // Key 0 names no group, but with an empty tree createAction makes a first group itself and
        // puts the action there.
        createAction(0, translated("IDS_LABEL_ACTION", "Action") + QLatin1Char('1'));
        QMutexLocker lock(&m_mutex);
        // createAction leaves its new action selected. The start state is nothing selected and
        // everything checked.
        for (int i = 0; i < m_listModel->length(); ++i) {
            m_listModel->setProperty(i, kSelected, false);
            m_listModel->setProperty(i, kChecked, true);
        }
    }
}

// A playback cut off here does not go through endPlayback, so the replay mode is switched off by
// hand; no message is shown and no finished signal is sent.
CActionReplayManager::~CActionReplayManager()
{
    if (m_playing && m_batchProcess) {
        m_batchProcess->forceThreadEnd();
        m_batchProcess->setReplayMode(false);
    }
}

// ---- queries -------------------------------------------------------------------------

QList<int> CActionReplayManager::getAllActionGroupKeys() const
{
    // Taken from the level 0 rows, so the keys come in the order shown.
    QList<int> keys;
    for (int i = 0; i < m_listModel->length(); ++i) {
        if (m_listModel->get(i, kLevel).toInt() == 0)
            keys << m_listModel->get(i, kId).toInt();
    }
    return keys;
}

QStringList CActionReplayManager::getAllActionGroupNames() const
{
    // Walks the rows just as getAllActionGroupKeys does, so the name at an index belongs to the
    // key at the same index there.
    QStringList names;
    for (int i = 0; i < m_listModel->length(); ++i) {
        if (m_listModel->get(i, kLevel).toInt() == 0)
            names << m_listModel->get(i, kName).toString();
    }
    return names;
}

// Counts the records, not the rows; an unknown key gives 0.
int CActionReplayManager::getTotalActionsOfGroup(int groupKey) const
{
    const int index = groupIndex(groupKey);
    return index < 0 ? 0 : m_groups.at(index).actions.size();
}

// ---- ids and lookups -------------------------------------------------------------------

bool CActionReplayManager::idInUse(int id) const
{
    // Rows and records are both searched, so a new id clashes with neither, even if an entry
    // should exist on one side alone.
    if (rowOf(id) >= 0)
        return true;
    // The positions are of no interest here; findRecord just needs somewhere to write them.
    int g, a, s;
    return findRecord(id, &g, &a, &s) >= 0;
}

// Returns a positive id that neither a row nor a record uses. Zero is never given out because it
// marks parameter rows.
int CActionReplayManager::newId()
{
    // A handful of draws; a tree that holds most of the drawn range counts on.
    for (int attempt = 0; attempt < 64; ++attempt) {
        // The upper bound of bounded() is exclusive, so the + 1 makes 32767 itself possible: the
        // draw is 1 to 32767.
        const int id = int(m_random.bounded(1, kMaxDrawnId + 1));
        if (!idInUse(id))
            return id;
    }
    // Takes the lowest free id, so with 1 to 3 in use it gives 4. It may run past the drawn range,
    // which is why it finds an id even when that range is full.
    int id = 1;
    while (idInUse(id))
        ++id;
    return id;
}

// The first row with this id, negative if there is none. Parameter rows all carry id 0, so callers
// have to rule out that id themselves.
int CActionReplayManager::rowOf(int id) const
{
    return m_listModel->findIndex(kId, QString::number(id));
}

// The row just past everything that belongs to the given row. With the rows group, action, step,
// parameter, step at 0 to 4, the step at 2 ends at 4, while the action at 1 and the group at 0
// both end at 5. The row must exist.
int CActionReplayManager::blockEnd(int row) const
{
    const int level = m_listModel->get(row, kLevel).toInt();
    int end = row + 1;
    while (end < m_listModel->length()) {
        const int next = m_listModel->get(end, kLevel).toInt();
        // A parameter row has the same level 2 as its step, and id 0 alone tells them apart.
        // Without this test a step's block would end before its own parameter lines.
        const bool parameter = next == level && m_listModel->get(end, kId).toInt() == 0;
        if (next <= level && !parameter)
            break;
        ++end;
    }
    return end;
}

// Position in m_groups, or -1. Positions shift when groups are moved or deleted, so keep the key,
// not the index, for later use.
int CActionReplayManager::groupIndex(int key) const
{
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).key == key)
            return i;
    }
    return -1;
}

// Answers 0 for a group, 1 for an action, 2 for a step and -1 for no match. These equal the row
// levels, which dragItem relies on when it compares the two. Use the positions only down to the
// kind returned: for a group, action and step may still hold leftovers from groups searched before
// it, and after -1 none of them means anything.
int CActionReplayManager::findRecord(int id, int *group, int *action, int *step) const
{
    // Id 0 belongs to parameter rows, which have no record of their own.
    if (id == 0)
        return -1;
    for (int g = 0; g < m_groups.size(); ++g) {
        *group = g;
        if (m_groups.at(g).key == id)
            return 0;
        const QVector<CActionItem> &actions = m_groups.at(g).actions;
        for (int a = 0; a < actions.size(); ++a) {
            *action = a;
            if (actions.at(a).id == id)
                return 1;
            const QVector<CActionStep> &steps = actions.at(a).steps;
            for (int s = 0; s < steps.size(); ++s) {
                *step = s;
                if (steps.at(s).id == id)
                    return 2;
            }
        }
    }
    return -1;
}

// A complete row with all seven roles, always visible, used for groups and actions. Step and
// parameter rows are put together in addStepRows, without a checked role.
QVariantMap CActionReplayManager::row(int id, const QString &name, int level, bool expand, bool selected,
                                      bool checked) const
{
    return {{kId, id},        {kName, name},         {kLevel, level},   {kExpand, expand},
            {kVisible, true}, {kSelected, selected}, {kChecked, checked}};
}

// The text of a parameter line, such as "Quality  :  90". A value of a type not handled here
// leaves the part after the colon empty.
QString CActionReplayManager::paramRowName(const CActionParam &param)
{
    QString value;
    switch (int(param.value.type())) {
    case QVariant::Bool:
        value = yesNo(param.value.toBool());
        break;
    case QVariant::Int:
        value = QString::number(param.value.toInt());
        break;
    case QVariant::Double:
        // Six significant digits: 0.65 stays "0.65", while 0.123456789 is shown as "0.123457".
        value = QString::number(param.value.toDouble(), 'g', 6);
        break;
    case QVariant::String:
        value = param.value.toString();
        break;
    default:
        break;
    }
    return param.name + QStringLiteral("  :  ") + value;
}

// ---- the command entry -------------------------------------------------------------------

bool CActionReplayManager::actionProcess(const QVariantMap &command)
{
    // The result is false for a map without a command type, for images not selected at playback
    // start, and for a create, delete or drag that was refused. An unknown type or a command
    // lacking its keys does nothing and still answers true. Commands that add, remove or move
    // entries, or start a recording, are held back during playback.
    if (!command.contains(QStringLiteral("cmd_type")))
        return false;
    const QString type = command.value(QStringLiteral("cmd_type")).toString();
    // Tests presence alone. A key with an empty or unfitting value passes and is then read as
    // empty text, 0 or false by the helpers below.
    auto has = [&command](std::initializer_list<const char *> keys) {
        for (const char *key : keys) {
            if (!command.contains(QLatin1String(key)))
                return false;
        }
        return true;
    };
    auto text = [&command](const char *key) { return command.value(QLatin1String(key)).toString(); };
    auto number = [&command](const char *key) { return command.value(QLatin1String(key)).toInt(); };
    auto flag = [&command](const char *key) { return command.value(QLatin1String(key)).toBool(); };

    if (type == QLatin1String("open_window")) {
        if (m_host)
            m_host->openActionWindow();
    } else if (type == QLatin1String("create_group")) {
        if (has({"group_name"}) && !m_playing)
            createGroup(text("group_name"));
    } else if (type == QLatin1String("create_action")) {
        if (has({"group_key", "action_name"}) && !m_playing)
            return createAction(number("group_key"), text("action_name"));
    } else if (type == QLatin1String("start_record")) {
        if (has({"group_name", "group_key", "action_name", "action_key"}) && !m_playing)
            startRecord(command);
    } else if (type == QLatin1String("stop_record")) {
        stopRecord();
    } else if (type == QLatin1String("select") || type == QLatin1String("more_select")) {
        if (has({"obj_id", "obj_select"}))
            select(number("obj_id"), flag("obj_select"), type == QLatin1String("more_select"));
    } else if (type == QLatin1String("do_expand")) {
        if (has({"obj_id", "obj_expand"}))
            setItemExpand(number("obj_id"), flag("obj_expand"));
    } else if (type == QLatin1String("import")) {
        if (!m_playing)
            importFile();
    } else if (type == QLatin1String("export")) {
        exportFile();
    } else if (type == QLatin1String("delete")) {
        // The playing test comes first so that the delete question is not even shown during
        // playback.
        if (has({"obj_id"}))
            return !m_playing && deleteItem(number("obj_id"));
    } else if (type == QLatin1String("start_execute")) {
        // A start during playback or recording is ignored without a finished signal, since no
        // playback of its own was begun.
        if (!has({"action_list"}) || m_playing || m_recording)
            return true;
        CBatchProcess *batch = CBatchProcess::GetInstance();
        // endPlayback is not reached on this path, so the finished signal is sent here for whoever
        // waits on it.
        if (!batch->checkImagesSelected()) {
            emit notifyActionReplayFinished();
            return false;
        }
        // playActions fails just for an empty list. Once it has begun, endPlayback shows the
        // message and sends the signal; here both have to be done by hand.
        if (!playActions(QJsonArray::fromVariantList(command.value(QStringLiteral("action_list")).toList()))) {
            tell(translated("IDS_ACTION_PLAYBACK_FAILED", "Action playback failed") + QLatin1Char('!'));
            emit notifyActionReplayFinished();
        }
    } else if (type == QLatin1String("stop_execute")) {
        stopPlayback();
    } else if (type == QLatin1String("rename")) {
        if (has({"obj_id", "obj_name"}))
            rename(number("obj_id"), text("obj_name"));
    } else if (type == QLatin1String("drag_item")) {
        if (has({"src_id", "dest_id"}))
            return !m_playing && dragItem(number("src_id"), number("dest_id"));
    } else if (type == QLatin1String("checkbox_changed")) {
        if (has({"obj_id", "checked"}))
            checkboxChanged(number("obj_id"), flag("checked"));
    }
    return true;
}

// ---- tree operations -------------------------------------------------------------------

void CActionReplayManager::createGroup(const QString &name)
{
    // The name is remembered even when it is empty, but an empty name adds no group. On success
    // m_curGroupKey holds the new id, and startRecord looks the group up by it right afterwards.
    m_curGroupName = name;
    if (name.isEmpty())
        return;
    m_curGroupKey = newId();
    // Record and row get the same id; that id is the only link between them.
    m_groups.append({m_curGroupKey, name, {}});
    QMutexLocker lock(&m_mutex);
    m_listModel->append(row(m_curGroupKey, name, 0, true, false, true));
}

bool CActionReplayManager::createAction(int groupKey, const QString &name)
{
    // Answers true without creating anything for an empty name, and false when other groups exist
    // but none has this key. The new action becomes the current and the only selected one.
    m_curActionName = name;
    m_curGroupKey = groupKey;
    if (name.isEmpty())
        return true;
    // In an empty tree the given key cannot match, so a first group is made and its key used
    // instead.
    if (getAllActionGroupKeys().isEmpty()) {
        m_curGroupKey = newId();
        m_curGroupName = translated("IDS_LAYERLIST_GROUPNAME", "Group") + QLatin1Char('1');
        m_groups.append({m_curGroupKey, m_curGroupName, {}});
        QMutexLocker lock(&m_mutex);
        m_listModel->append(row(m_curGroupKey, m_curGroupName, 0, true, false, true));
    }
    const int group = groupIndex(m_curGroupKey);
    if (group < 0)
        return false;
    {
        // Clears the old selection, as the new row is inserted selected. The braces release the
        // mutex before addAction locks it itself.
        QMutexLocker lock(&m_mutex);
        for (int i = 0; i < m_listModel->length(); ++i)
            m_listModel->setProperty(i, kSelected, false);
    }
    m_curActionId = addAction(group, name, true);
    emit notifyActionCreated(m_curActionId);
    return true;
}

int CActionReplayManager::addAction(int group, const QString &name, bool selected)
{
    // Adds the action at the end of its group, in the records and in the rows, and returns its id.
    // The group argument must be a valid index into m_groups, and m_mutex must not be held by the
    // caller.
    const int id = newId();
    const int key = m_groups.at(group).key;
    m_groups[group].actions.append({id, name, {}});
    QMutexLocker lock(&m_mutex);
    // Looked up by key because a group's index in m_groups says nothing about its row. Without a
    // row the action exists as a record alone.
    const int groupRow = rowOf(key);
    if (groupRow < 0)
        return id;
    // Skips the actions, steps and parameter lines of this group. With the rows group, action,
    // step, group, the new action goes in at 3, just before the second group.
    int at = groupRow + 1;
    while (at < m_listModel->length() && m_listModel->get(at, kLevel).toInt() != 0)
        ++at;
    m_listModel->insert(at, row(id, name, 1, true, selected, true));
    return id;
}

void CActionReplayManager::startRecord(const QVariantMap &command)
{
    // The target of the recording is overwritten before the names are checked; if either name is
    // empty, the recording state stays as it was.
    m_curGroupName = command.value(QStringLiteral("group_name")).toString();
    m_curGroupKey = command.value(QStringLiteral("group_key")).toInt();
    m_curActionName = command.value(QStringLiteral("action_name")).toString();
    m_curActionId = command.value(QStringLiteral("action_key")).toInt();
    if (m_curGroupName.isEmpty() || m_curActionName.isEmpty())
        return;

    // A selected step records into its own action; an id the tree does not
    // know gets an action of its own with a row, so what is recorded is shown.
    int g = -1, a = -1, s = -1;
    const int kind = findRecord(m_curActionId, &g, &a, &s);
    if (kind == 1 || kind == 2) {
        // Key and names come from the records, not from the command. recordBatchStep drops steps
        // when the action's group differs from m_curGroupKey, so a command with a stale group key
        // would otherwise record nothing.
        m_curGroupKey = m_groups.at(g).key;
        m_curGroupName = m_groups.at(g).name;
        m_curActionId = m_groups.at(g).actions.at(a).id;
        m_curActionName = m_groups.at(g).actions.at(a).name;
    } else {
        int group = groupIndex(m_curGroupKey);
        // createGroup stores the new id in m_curGroupKey, so the second lookup finds the group.
        // The name was checked above, which keeps createGroup from returning without one.
        if (group < 0) {
            createGroup(m_curGroupName);
            group = groupIndex(m_curGroupKey);
        }
        m_curActionId = addAction(group, m_curActionName, false);
    }
    m_recording = true;
}

void CActionReplayManager::stopRecord()
{
    // Ends the recording and keeps the steps recorded so far. Ids are positive, so -1 for the
    // current group and action matches no entry.
    m_recording = false;
    m_curGroupName.clear();
    m_curActionName.clear();
    m_curGroupKey = -1;
    m_curActionId = -1;
}

void CActionReplayManager::addStepRows(const CActionStep &step)
{
    // Shows a new step under the current action: one row for the step, followed by one per
    // parameter. An action without a row is left alone.
    QMutexLocker lock(&m_mutex);
    int actionRow = -1;
    for (int i = 0; i < m_listModel->length(); ++i) {
        if (m_listModel->get(i, kId).toInt() == m_curActionId && m_listModel->get(i, kLevel).toInt() == 1) {
            actionRow = i;
            break;
        }
    }
    if (actionRow < 0)
        return;
    int at = actionRow + 1;
    // Passes the steps and parameter lines already there, so the row lands last in the action,
    // just as the record was appended last. The two orders must agree.
    while (at < m_listModel->length() && m_listModel->get(at, kLevel).toInt() > 1)
        ++at;
    // Marked as expanded only if there are parameter lines to show beneath it.
    const QVariantMap stepRow{{kId, step.id},       {kName, step.name},   {kLevel, 2},
                              {kExpand, !step.params.isEmpty()},         {kVisible, true},
                              {kSelected, false}};
    m_listModel->insert(at++, stepRow);
    // Id 0 with level 2 is what makes a row a parameter line for blockEnd, setItemExpand and
    // dragItem. It has to follow its step directly, as nothing else ties it to that step.
    for (const CActionParam &param : step.params) {
        m_listModel->insert(at++, {{kId, 0},
                                   {kName, paramRowName(param)},
                                   {kLevel, 2},
                                   {kExpand, false},
                                   {kVisible, true},
                                   {kSelected, false}});
    }
}

void CActionReplayManager::select(int id, bool on, bool more)
{
    // The selection sets the current group or action, so it is frozen while recording; otherwise a
    // click could redirect the steps. Id 0 would match all parameter lines at once.
    if (m_recording || id == 0)
        return;
    // Plain selection walks the whole list, sets the row with this id and clears the others; with
    // more set, the first match is changed and the walk stops there. Selecting a step changes
    // neither the current group nor the current action.
    bool matched = false;
    for (int i = 0; i < m_listModel->length(); ++i) {
        const bool mine = m_listModel->get(i, kId).toInt() == id;
        if (mine && !matched) {
            matched = true;
            const int level = m_listModel->get(i, kLevel).toInt();
            if (level == 0)
                m_curGroupKey = id;
            else if (level == 1)
                m_curActionId = id;
        }
        if (mine) {
            QMutexLocker lock(&m_mutex);
            m_listModel->setProperty(i, kSelected, on);
            if (more)
                return;
        } else if (!more && m_listModel->get(i, kSelected).toBool()) {
            QMutexLocker lock(&m_mutex);
            m_listModel->setProperty(i, kSelected, false);
        }
    }
}

void CActionReplayManager::setItemExpand(int id, bool expand)
{
    // Sets the row's own flag, then works out which rows below it are visible. An unknown id or 0
    // changes nothing.
    QMutexLocker lock(&m_mutex);
    const int r = rowOf(id);
    if (r < 0 || id == 0)
        return;
    m_listModel->setProperty(r, kExpand, expand);
    const int level = m_listModel->get(r, kLevel).toInt();
    const int rows = m_listModel->length();
    // Closing hides the whole block but leaves the expand flags inside it untouched, so opening it
    // again brings back the same inner state.
    if (!expand) {
        const int end = blockEnd(r);
        for (int i = r + 1; i < end; ++i)
            m_listModel->setProperty(i, kVisible, false);
        return;
    }
    // Carries the state of the enclosing rows down the walk. Opening an action starts with
    // actionOpen true, so its steps show at once; opening a step also starts with stepOpen true,
    // so its parameter lines show.
    bool actionOpen = level >= 1;
    bool stepOpen = level == 2;
    for (int i = r + 1; i < rows; ++i) {
        const int rowLevel = m_listModel->get(i, kLevel).toInt();
        const bool parameter = rowLevel == 2 && m_listModel->get(i, kId).toInt() == 0;
        // Ends at the same row as blockEnd: the next entry of the same or a higher rank, where
        // parameter lines do not count as an entry.
        if (rowLevel == 0 || (rowLevel < level) || (rowLevel == level && !parameter))
            break;
        const bool ownExpand = m_listModel->get(i, kExpand).toBool();
        if (rowLevel == 1) {
            // Actions show whenever their group is open, and their own flag decides about the
            // steps that follow. If a group is opened over a closed action holding an open step,
            // the action appears while the step and its parameter lines stay hidden.
            actionOpen = ownExpand;
            m_listModel->setProperty(i, kVisible, true);
        } else if (!parameter) {
            stepOpen = ownExpand && actionOpen;
            m_listModel->setProperty(i, kVisible, actionOpen);
        } else {
            m_listModel->setProperty(i, kVisible, stepOpen);
        }
    }
}

void CActionReplayManager::rename(int id, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    const int r = rowOf(id);
    // Id 0 is shared by the parameter lines, so it does not name one row to rename.
    if (r >= 0 && id != 0)
        m_listModel->setProperty(r, kName, name);
}

void CActionReplayManager::checkboxChanged(int id, bool checked)
{
    // A group hands its state down to all its rows. Checking an entry inside a group also checks
    // the group, but unchecking one leaves the group as it is, so a checked group may contain
    // unchecked entries.
    const int r = rowOf(id);
    if (r < 0 || id == 0)
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_listModel->setProperty(r, kChecked, checked);
    }
    if (m_listModel->get(r, kLevel).toInt() == 0) {
        // Runs up to the next group, so steps and parameter lines get the state as well as
        // actions.
        for (int i = r + 1; i < m_listModel->length() && m_listModel->get(i, kLevel).toInt() != 0; ++i) {
            QMutexLocker lock(&m_mutex);
            m_listModel->setProperty(i, kChecked, checked);
        }
    } else if (checked) {
        // The nearest level 0 row above is the group the entry belongs to; the walk stops there so
        // that earlier groups are not touched.
        for (int i = r - 1; i >= 0; --i) {
            if (m_listModel->get(i, kLevel).toInt() == 0) {
                QMutexLocker lock(&m_mutex);
                m_listModel->setProperty(i, kChecked, true);
                break;
            }
        }
    }
}

bool CActionReplayManager::deleteItem(int id)
{
    // Asks first, and any answer but Yes deletes nothing. Without a host, ask answers No, so
    // nothing is deleted then either. After a Yes the result is true even if the id matched no
    // entry.
    const QString question =
        translated("IDS_ACTION_DELETE_QUESTION", "Are you sure you want to delete this item") + QLatin1Char('?');
    if (ask("IDS_BROWSER_DELETE_TITLE", "Message", question, QStringLiteral("YESNO"), QStringLiteral("QUESTION")) != 0)
        return false;
    {
        QMutexLocker lock(&m_mutex);
        const int r = rowOf(id);
        // Takes the entry with all rows under it: a step with two parameter lines removes three
        // rows.
        if (r >= 0 && id != 0)
            m_listModel->remove(r, blockEnd(r) - r);
    }
    int g = -1, a = -1, s = -1;
    // The records are nested, so removing a group or an action drops what it contains too. The
    // lookup goes by id and does not depend on the rows just removed.
    switch (findRecord(id, &g, &a, &s)) {
    case 0:
        m_groups.remove(g);
        break;
    case 1:
        m_groups[g].actions.remove(a);
        break;
    case 2:
        m_groups[g].actions[a].steps.remove(s);
        break;
    default:
        break;
    }
    return true;
}

bool CActionReplayManager::dragItem(int src, int dest)
{
    // Dropping an entry on itself counts as done, without a signal.
    if (src == dest)
        return true;
    // Everything is checked before anything moves: the list and the records
    // move together or not at all.
    const int from = rowOf(src);
    int g = -1, a = -1, s = -1;
    const int kind = src == 0 ? -1 : findRecord(src, &g, &a, &s);
    const int level = from < 0 ? -1 : m_listModel->get(from, kLevel).toInt();
    // The entry must exist on both sides and at the same level. Parameter lines fail here, as id 0
    // has no record.
    bool allowed = from >= 0 && kind >= 0 && kind == level;
    int to = -1;
    const int end = allowed ? blockEnd(from) : -1;
    // Destination 0 stands for the top of the list, where only a group can go.
    if (allowed && dest == 0) {
        allowed = kind == 0;
        to = 0;
    } else if (allowed) {
        const int destRow = rowOf(dest);
        int dg = -1, da = -1, ds = -1;
        const int destKind = findRecord(dest, &dg, &da, &ds);
        // The target must lie outside the moved block, since an entry cannot go inside itself. A
        // step needs an action or a step as its target; a group or an action may be dropped on an
        // entry of any level.
        allowed = destRow >= 0 && (destRow < from || destRow >= end) && destKind >= 0
                  && destKind == m_listModel->get(destRow, kLevel).toInt() && (kind != 2 || destKind >= 1);
        if (allowed) {
            // The rows without the moved block, then the place after dest.
            to = destRow + 1;
            // Moves on to the next entry of the moved one's rank or higher. An action dropped on a
            // group thus becomes its first action, one dropped on a step goes after that step's
            // whole action, and a step dropped on a step goes after its parameter lines.
            // moveRecord follows the same rule and must be changed along with this one.
            while (to < m_listModel->length()) {
                const int rowLevel = m_listModel->get(to, kLevel).toInt();
                if (m_listModel->get(to, kId).toInt() != 0 && rowLevel <= level)
                    break;
                ++to;
            }
            // The place was counted with the block still in the list, so a move downwards
            // subtracts the block's length. With the rows G1, A, G2, B, moving G1 behind G2 finds
            // 4, takes off 2 and gives 2: G2, B, G1, A.
            if (to > from)
                to -= end - from;
        }
    }
    if (!allowed) {
        emit notifyActionDragDone(false);
        return false;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_listModel->move(from, to, end - from);
    }
    // The checks above make this succeed, so its result is not looked at.
    moveRecord(src, dest);
    emit notifyActionDragDone(true);
    return true;
}

bool CActionReplayManager::moveRecord(int src, int dest)
{
    // Does in the records what dragItem did in the rows, and relies on its checks: both ids must
    // be known and fit each other. In each case the source is taken out before the target is
    // looked up, because taking it out shifts the positions behind it.
    int g = -1, a = -1, s = -1;
    const int kind = findRecord(src, &g, &a, &s);
    if (kind == 0) {
        const CActionGroup group = m_groups.takeAt(g);
        int dg = -1, da = -1, ds = -1;
        // A group goes behind the group that contains the target, whatever the target's level.
        // Moving group 0 behind group 2 finds the target at 1 after the removal and inserts at 2.
        const int at = dest == 0 || findRecord(dest, &dg, &da, &ds) < 0 ? 0 : dg + 1;
        m_groups.insert(at, group);
        return true;
    }
    if (kind == 1) {
        const CActionItem action = m_groups[g].actions.takeAt(a);
        int dg = -1, da = -1, ds = -1;
        const int destKind = findRecord(dest, &dg, &da, &ds);
        // On a group the action becomes the first one; on an action or a step it follows the
        // action found.
        if (destKind == 0)
            m_groups[dg].actions.insert(0, action);
        else
            m_groups[dg].actions.insert(da + 1, action);
        return true;
    }
    const CActionStep step = m_groups[g].actions[a].steps.takeAt(s);
    int dg = -1, da = -1, ds = -1;
    const int destKind = findRecord(dest, &dg, &da, &ds);
    // On an action the step becomes the first one, otherwise it follows the target step. A group
    // cannot be the target here, as dragItem refuses that.
    if (destKind == 1)
        m_groups[dg].actions[da].steps.insert(0, step);
    else
        m_groups[dg].actions[da].steps.insert(ds + 1, step);
    return true;
}

// ---- the action file -------------------------------------------------------------------

bool CActionReplayManager::saveToFile(const QString &path)
{
    QVariantList rows;
    for (int i = 0; i < m_listModel->length(); ++i)
        rows << m_listModel->get(i);
    // Written aside and put in place whole: a failed write leaves the old file.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // The result of the write needs no test of its own: after a write error commit() fails and
        // the old file stays.
        file.write(ActionFile::write(rows, m_groups));
        if (file.commit())
            return true;
    }
    writeLog(QStringLiteral("action file not written: ") + path + QStringLiteral(": ") + file.errorString());
    tell(translated("IDS_OPEN_FILE_FAILED", "Open file failed:") + path);
    return false;
}

bool CActionReplayManager::loadFromFile(const QString &path)
{
    // The path is empty when the preset folder could not be made.
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > ActionFile::kMaxFileSize)
        return false;
    // Reads at most one byte over the limit, so a file that grew after the size test is not taken
    // in whole, and ActionFile::read can still see that it is too large.
    const QByteArray bytes = file.read(ActionFile::kMaxFileSize + 1);
    // Parsed into locals first, so a refused file leaves the present tree untouched.
    QVariantList rows;
    QVector<CActionGroup> groups;
    if (!ActionFile::read(bytes, &rows, &groups)) {
        writeLog(QStringLiteral("action file not loaded: ") + path);
        return false;
    }
    // Rows and records are replaced under one lock, as ids from one file mean nothing in the
    // other's tree.
    QMutexLocker lock(&m_mutex);
    m_listModel->clear();
    m_listModel->append(rows);
    m_groups = groups;
    return true;
}

void CActionReplayManager::importFile()
{
    // A missing host counts as a cancelled dialog.
    const QString path = m_host ? m_host->chooseActionFile(QStringLiteral("action_import"), m_lastDir) : QString();
    if (path.isEmpty())
        return;
    loadFromFile(path);
    // The folder is remembered and the signal sent whether or not the file was accepted; after a
    // refused file the old tree is still there.
    m_lastDir = QFileInfo(path).absolutePath();
    emit notifyActionPresetLoaded();
}

void CActionReplayManager::exportFile()
{
    // Allowed during playback too, since it reads the tree without changing it.
    const QString path = m_host ? m_host->chooseActionFile(QStringLiteral("action_export"), m_lastDir) : QString();
    if (path.isEmpty())
        return;
    saveToFile(path);
    m_lastDir = QFileInfo(path).absolutePath();
}

// ---- messages -------------------------------------------------------------------------

int CActionReplayManager::ask(const QString &titleId, const QString &titleDefault, const QString &text,
                              const QString &buttons, const QString &icon)
{
    // 1 is the answer for No, so a question nobody can see counts as declined.
    if (!m_host)
        return 1;
    return m_host->showMessage(CKVTranslator::GetInstance()->getString(titleId, titleDefault), text, buttons, icon);
}

void CActionReplayManager::tell(const QString &text)
{
    // A box with a single button, so the answer is dropped. Without a host the text goes nowhere.
    ask(QStringLiteral("IDS_MSGBOX_INFO_TITLE"), QStringLiteral("Info"), text, QStringLiteral("OK"),
        QStringLiteral("INFO"));
}

// ---- recording -------------------------------------------------------------------------

void CActionReplayManager::recordBatchStep(const QString &cmdType, const QVariantMap &command)
{
    // Turns a batch command into a step of the current action. Commands during playback are passed
    // over, otherwise replayed steps could be recorded again.
    if (!m_recording || m_playing)
        return;
    int g = -1, a = -1, s = -1;
    // The action must still exist and still be in the group chosen at the start. If it is deleted
    // or dragged into another group while recording, further steps are dropped.
    if (findRecord(m_curActionId, &g, &a, &s) != 1 || m_groups.at(g).key != m_curGroupKey)
        return;

    auto text = [&command](const char *key) { return command.value(QLatin1String(key)).toString(); };
    auto number = [&command](const char *key) { return command.value(QLatin1String(key)).toInt(); };
    auto flag = [&command](const char *key) { return command.value(QLatin1String(key)).toBool(); };
    const bool isSourceDir = flag("isSourceDir");
    const QString firstImage = CBatchProcess::GetInstance()->batchImages().value(0);

    CActionStep step;
    // The whole command is kept, and this map is what playback runs. The params built below serve
    // the display alone, so changing them does not change what is replayed.
    step.paraMap = command;
    auto add = [&step](const char *id, const char *english, const QVariant &value) {
        step.params.append({translated(id, english), value});
    };
    // Cleared when a command lacks what its type needs; such a step is dropped without a message
    // after its lines are built. Watermark and crop set no condition here.
    bool recordable = true;
    if (cmdType == QLatin1String("BatchTransform")) {
        step.name = translated("IDS_BATCH_TRANSFORM", "Batch Transform");
        recordable = !text("destDir").isEmpty() && !text("fileFormat").isEmpty() && number("quality") >= -1;
        add("IDS_BATCH_TRANSFORM_FORMAT", "Format", text("fileFormat"));
        add("IDS_DEST_DIR", "Dest Dir", text("destDir"));
        add("IDS_BATCH_TRANSFORM_QUALITY", "Quality", number("quality"));
    } else if (cmdType == QLatin1String("BatchRotate")) {
        step.name = translated("IDS_BATCH_ROTATE", "Batch Rotate");
        recordable = !text("destDir").isEmpty() && qAbs(number("angle")) <= 360;
        add("IDS_LABEL_ROTATION_ANGLE", "Angle", number("angle"));
        add("IDS_DEST_DIR", "Dest Dir", text("destDir"));
        add("IDS_LABEL_OVERWRITE_SOURCE_FILE", "Over Write", flag("isOverwrite"));
        add("IDS_LABEL_SAVE_SOURCE_DIRECTORY", "Save to source directory", isSourceDir);
    } else if (cmdType == QLatin1String("BatchScale_0") || cmdType == QLatin1String("BatchScale_1")) {
        step.name = translated("IDS_BATCH_ZOOM", "Batch Scale");
        // When writing beside the pictures, the first picture's folder is shown as the
        // destination. This affects the line in the tree, not the stored command.
        const QString folder = isSourceDir ? QFileInfo(firstImage).path() : text("destDir");
        recordable = !folder.isEmpty() && number("width") > 0 && number("height") > 0;
        add("IDS_DEST_DIR", "Dest Dir", folder);
        add("IDS_LABEL_WIDTH", "Width", number("width"));
        add("IDS_LABEL_HEIGHT", "Height", number("height"));
        // The overwrite flag is shown as given only when writing beside the pictures; with a
        // separate folder the line reads Yes.
        add("IDS_LABEL_OVERWRITE_SOURCE_FILE", "Over Write", isSourceDir ? flag("isOverwrite") : true);
        if (cmdType == QLatin1String("BatchScale_1")) {
            add("IDS_BATCH_KEEP_ASPECT", "Keep AspectRatio", flag("keepRatio"));
            add("IDS_BATCH_FORCE_AMPLIFY", "Force Amplify", flag("forceAmplify"));
        }
    } else if (cmdType == QLatin1String("BatchWatermark")) {
        step.name = translated("IDS_BATCH_WATERMARK", "BatWatermark");
        if (!text("watermarkText").isEmpty())
            add("IDS_BATCH_WATERMARK_TEXT", "WaterMark Text", text("watermarkText"));
        if (!text("watermarkPic").isEmpty())
            add("IDS_BATCH_WATERMARK_PIC", "Watermark picture", text("watermarkPic"));
        add("IDS_BATCH_WATERMARK_EXPLICIT", "Explicit", yesNo(true));
        // Any position type other than "sudoku" is listed as tiled.
        if (text("watermarkPosType") == QLatin1String("sudoku"))
            add("IDS_BATCH_SUDOKU", "Sudoku", yesNo(true));
        else
            add("IDS_BATCH_TILE", "Tile", yesNo(true));
        add("IDS_DEST_DIR", "Dest Dir", text("destDir"));
        add("IDS_LABEL_FONT_SIZE", "fontSize", number("fontSize"));
        add("IDS_LABEL_ANGLE", "Angle", number("textAngle"));
        add("IDS_LABEL_SIZE", "Water Picture Size", number("waterPicSize"));
        // Shown the other way round, as a fraction: a transparency of 35 becomes (100 - 35) /
        // 100.0 = 0.65.
        add("IDS_LABEL_OPACITY_FULL", "transparency", (100 - number("transparency")) / 100.0);
        add("IDS_ART_TEXT_COLOR", "color", text("hexColor"));
        add("IDS_LABEL_FONT_FAMILY", "font family", text("fontFamily"));
        add("IDS_BUTTON_TEXT_BOLD", "bold", yesNo(flag("bFontBold")));
        add("IDS_BUTTON_TEXT_ITALICS", "italics", yesNo(flag("bFontItalic")));
        add("IDS_BUTTON_TEXT_UNDER_LINE", "underline", yesNo(flag("bFontUnderline")));
        add("IDS_LABEL_DENSITY", "Density", number("density"));
    } else if (cmdType == QLatin1String("BatchCrop")) {
        step.name = translated("IDS_BATCH_CROP", "Bat Crop");
        add("IDS_DEST_DIR", "Dest Dir", text("destDir"));
        if (text("alignType") == QLatin1String("center"))
            add("IDS_CROP_CENTER", "Center", yesNo(true));
        else
            add("IDS_CROP_CUSTOMIZE", "Customize", yesNo(true));
        add("IDS_X_POS", "X Pos", number("xpos"));
        add("IDS_Y_POS", "Y Pos", number("ypos"));
        add("IDS_LABEL_WIDTH", "width", number("width"));
        add("IDS_LABEL_HEIGHT", "height", number("height"));
        add("IDS_BATCH_FIX_SIZE", "Fix seiz", yesNo(flag("fixMode")));
        // The four distances are listed only when the size is not fixed.
        if (!flag("fixMode")) {
            add("IDS_BATCH_LEFT_DISTANCE", "Left distance", number("leftMagin"));
            add("IDS_BATCH_RIGHT_DISTANCE", "Right distance", number("rightMagin"));
            add("IDS_BATCH_TOP_DISTANCE", "Top distance", number("topMagin"));
            add("IDS_BATCH_BOTTOM_DISTANCE", "Bottom distance", number("bottomMagin"));
        }
    } else {
        // These types cannot be recorded: the user is told and no step is added, but the recording
        // goes on. For a type not named here the title stays empty.
        QString title;
        if (cmdType == QLatin1String("BatchRename"))
            title = translated("IDS_BATCH_RENAME", "Batch Rename");
        else if (cmdType == QLatin1String("BatchGenPDF"))
            title = translated("IDS_BATCH_GENPDF", "Batch GenPDF");
        else if (cmdType == QLatin1String("BatchPic2Video"))
            title = translated("IDS_BATCH_GENVIDEO", "Batch Pic2Video");
        else if (cmdType == QLatin1String("BatchPdf2Png"))
            title = translated("IDS_BATCH_PDF_PNG", "Batch Pdf2Png");
        ask(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message"),
            title + translated("IDS_BATCH_RECORD_NOT_SUPPORTED", " is currently not supported."),
            QStringLiteral("OK"), QStringLiteral("WARNING"));
        return;
    }
    if (!recordable)
        return;
    // The id is drawn only once the step is sure to be kept. The record and its rows are then both
    // added at the end of the action, so their orders agree.
    step.id = newId();
    m_groups[g].actions[a].steps.append(step);
    addStepRows(step);
}

// ---- playback --------------------------------------------------------------------------

QString CActionReplayManager::stepRefusal(const QVariantMap &step)
{
    // Gives the reason why a stored command must not run, or an empty string if it may. The check
    // is made at playback because a command can come from an imported file and then never passed
    // through recordBatchStep.
    const QString command = step.value(QStringLiteral("cmdType")).toString();
    // The same six types that recordBatchStep accepts. A new type has to be added in both places,
    // with its range checks below.
    static const QStringList kReplayable = {QStringLiteral("BatchTransform"), QStringLiteral("BatchRotate"),
                                            QStringLiteral("BatchScale_0"),   QStringLiteral("BatchScale_1"),
                                            QStringLiteral("BatchWatermark"), QStringLiteral("BatchCrop")};
    if (!kReplayable.contains(command))
        return QStringLiteral("not a replayable command: ") + command;

    // A missing key reads as 0, and both ends of a range are included. A missing quality therefore
    // passes as 0, while a missing width fails for a scale step, which needs at least 1.
    auto number = [&step](const char *key) { return step.value(QLatin1String(key)).toLongLong(); };
    auto inRange = [&number](const char *key, qint64 low, qint64 high) {
        const qint64 value = number(key);
        return value >= low && value <= high;
    };
    // The output folder: a stored command names an absolute folder of its own,
    // or writes beside the pictures.
    const bool besideSources = step.value(QStringLiteral("isSourceDir")).toBool();
    const QString dest = step.value(QStringLiteral("destDir")).toString();
    // An empty folder passes only together with isSourceDir. A folder that is given is checked
    // even then. Only a whole path part ".." is refused: "/out/../x" fails, "/out/..x" passes.
    if (!besideSources || !dest.isEmpty()) {
        if (!QDir::isAbsolutePath(dest) || dest.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            return QStringLiteral("output folder not absolute: ") + dest;
    }
    constexpr qint64 kMaxSide = 65535;
    if (command == QLatin1String("BatchTransform")) {
        static const QStringList kFormats = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                             QStringLiteral("bmp"), QStringLiteral("tif"),  QStringLiteral("tiff"),
                                             QStringLiteral("webp")};
        const QString format = step.value(QStringLiteral("fileFormat")).toString();
        // Compared in lower case, so "JPG" is accepted like "jpg".
        if (!kFormats.contains(format.toLower()))
            return QStringLiteral("format not listed: ") + format;
        if (!inRange("quality", -1, 100))
            return QStringLiteral("quality out of range");
    } else if (command == QLatin1String("BatchRotate")) {
        if (!inRange("angle", -360, 360))
            return QStringLiteral("angle out of range");
    } else if (command.startsWith(QLatin1String("BatchScale_"))) {
        if (!inRange("width", 1, kMaxSide) || !inRange("height", 1, kMaxSide))
            return QStringLiteral("size out of range");
    } else if (command == QLatin1String("BatchCrop")) {
        // Zero is allowed here, unlike for a scale step, so crop values that are absent pass as 0.
        for (const char *key : {"xpos", "ypos", "width", "height", "leftMagin", "rightMagin", "topMagin", "bottomMagin"}) {
            if (!inRange(key, 0, kMaxSide))
                return QStringLiteral("crop value out of range: ") + QLatin1String(key);
        }
    } else if (command == QLatin1String("BatchWatermark")) {
        if (!inRange("transparency", 0, 100) || !inRange("fontSize", 0, 1000) || !inRange("textAngle", -360, 360)
            || !inRange("waterPicSize", 0, 1000) || !inRange("density", 0, 1000))
            return QStringLiteral("watermark value out of range");
        const QString picture = step.value(QStringLiteral("watermarkPic")).toString();
        // No picture is fine, as a watermark may consist of text alone.
        if (!picture.isEmpty() && !QDir::isAbsolutePath(picture))
            return QStringLiteral("watermark picture not absolute: ") + picture;
    }
    return QString();
}

bool CActionReplayManager::playActions(const QJsonArray &ids)
{
    // Queues the steps of the listed ids in list order and starts the first. False means an empty
    // list and nothing begun; true may also mean that the playback is already over, for instance
    // when no step could be started.
    if (ids.isEmpty())
        return false;
    // Clears what the previous playback left behind, so old failures do not show up in the new
    // report.
    m_queue.clear();
    m_failedSteps.clear();
    m_failedFiles.clear();
    m_listFailed = false;
    m_stopRequested = false;
    for (const QJsonValue &value : ids) {
        bool isNumber = false;
        // Ids are expected as text. A bare JSON number gives an empty string here and ends the
        // list like any other bad id.
        const int id = value.toString().toInt(&isNumber);
        if (!isNumber || id < 1) {
            // The ids before it play; the playback then ends as failed.
            m_listFailed = true;
            break;
        }
        int g = -1, a = -1, s = -1;
        const int kind = findRecord(id, &g, &a, &s);
        // An action adds all its steps in order, a step just itself. The id of a group, or one
        // that is unknown, adds nothing. An action listed together with one of its steps plays
        // that step twice.
        if (kind == 1) {
            for (const CActionStep &step : m_groups.at(g).actions.at(a).steps)
                m_queue.append({step.name, step.paraMap});
        } else if (kind == 2) {
            const CActionStep &step = m_groups.at(g).actions.at(a).steps.at(s);
            m_queue.append({step.name, step.paraMap});
        }
    }
    m_batchProcess = CBatchProcess::GetInstance();
    // Runs at each playback. Without UniqueConnection a second playback would connect again and
    // jobEnded would be called twice per job.
    connect(m_batchProcess, &CBatchProcess::jobFinished, this, &CActionReplayManager::jobEnded, Qt::UniqueConnection);
    // Replay mode and the playing flag must be set before playNext, which can reach endPlayback
    // within the same call and clear them again.
    m_batchProcess->setReplayMode(true);
    m_playing = true;
    playNext();
    return true;
}

void CActionReplayManager::playNext()
{
    // Starting a step may let the window run, and the manager can be deleted meanwhile. The guard
    // shows this without touching a member.
    QPointer<CActionReplayManager> self(this);
    // Loops only past steps that are refused or do not start. With A refused and B started, A is
    // noted as failed, B runs and the function returns; jobEnded calls it again for the rest.
    while (!m_queue.isEmpty() && !m_stopRequested && m_batchProcess) {
        const PendingStep step = m_queue.takeFirst();
        const QString refusal = stepRefusal(step.command);
        if (!refusal.isEmpty()) {
            writeLog(QStringLiteral("recorded step not replayed: ") + refusal);
            m_failedSteps << step.name;
            continue;
        }
        // Set before the call, so that a stop arriving while the checks ask the user leaves the
        // ending to this function instead of finishing the playback under it.
        m_jobRunning = true;
        // Its checks may ask the user; the window runs meanwhile.
        const bool started = m_batchProcess->startReplayStep(step.command);
        if (!self)
            return;
        if (started) {
            // The stop came before the job existed, so the job is ended now. Its jobEnded then
            // leads back here, and the loop is skipped.
            if (m_stopRequested)
                m_batchProcess->forceThreadEnd();
            return; // goes on when the job has ended
        }
        m_jobRunning = false;
        m_failedSteps << step.name;
    }
    // Reached when the queue is used up, a stop was asked for or the batch process is gone.
    endPlayback(m_stopRequested);
}

void CActionReplayManager::jobEnded()
{
    // Ignores the end of a job that playback did not start.
    if (!m_playing || !m_jobRunning)
        return;
    m_jobRunning = false;
    // Collected before playNext starts another job, as the list belongs to the last one.
    if (m_batchProcess)
        m_failedFiles += m_batchProcess->lastJobFailedFiles();
    playNext();
}

void CActionReplayManager::stopPlayback()
{
    // With a job under way this only asks it to end, and jobEnded finishes the playback. Without
    // one no such signal would come, so the end is reported here.
    if (!m_playing)
        return;
    m_stopRequested = true;
    if (m_batchProcess)
        m_batchProcess->forceThreadEnd();
    if (!m_jobRunning)
        endPlayback(true);
}

void CActionReplayManager::endPlayback(bool aborted)
{
    // The state is cleared before the message box opens, so a stop command given while it is up
    // finds nothing playing and returns.
    m_playing = false;
    m_jobRunning = false;
    m_queue.clear();
    if (m_batchProcess)
        m_batchProcess->setReplayMode(false);
    // An abort outranks failures: those collected so far are not listed.
    if (aborted) {
        tell(translated("IDS_BATCH_PROCESS_ABORTED", "Batch process aborted") + QLatin1Char('!'));
    } else if (m_listFailed || !m_failedSteps.isEmpty() || !m_failedFiles.isEmpty()) {
        QString text = translated("IDS_ACTION_PLAYBACK_FAILED", "Action playback failed") + QLatin1Char('!');
        // Failed steps come by name on one line, failed files after them. If the list merely ended
        // at a bad id, the headline stands alone.
        if (!m_failedSteps.isEmpty())
            text += QLatin1Char('\n') + m_failedSteps.join(QStringLiteral(", "));
        if (!m_failedFiles.isEmpty())
            text += QLatin1Char('\n') + CBatchProcess::failedFilesText(m_failedFiles);
        tell(text);
    } else {
        tell(translated("IDS_ACTION_PLAYBACK_COMPLETED", "Action playback completed") + QLatin1Char('!'));
    }
    // Sent for all outcomes, after the message has been answered.
    emit notifyActionReplayFinished();
}
