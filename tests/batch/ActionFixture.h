/*
 * Drives the actions manager the way its window would: commands go in as maps, and tests read the
 * outcome from the list model, the manager's records or the scripted host. Construction order
 * matters. The base fixture sets up the batch manager first, then the preset file is removed, and
 * only then is the actions manager obtained and given its host. Release runs the other way round,
 * actions manager before batch manager. Rows are found by their displayed names, so a test needs
 * distinct names for the entries it looks up.
 */
#pragma once

#include "BatchFixture.h"

#include "batch/ActionReplayHost.h"
#include "batch/ActionReplayManager.h"

#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"

namespace batchtest {

// The window's side for the actions manager: scripted answers (Yes when
// none is left), the boxes shown, the file the file dialog answers.
class ActionHost : public IActionReplayHost
{
public:
    QList<int> answers;
    QStringList boxes;
    QString chosenFile;
    QStringList fileKinds;
    int windowsOpened = 0;

    int showMessage(const QString &, const QString &text, const QString &, const QString &) override
    {
        boxes << text;
        // Answers are used up in order, one per box: with {1} the first box gets 1 and the second
        // falls back to 0.
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }
    QString chooseActionFile(const QString &kind, const QString &) override
    {
        fileKinds << kind;
        return chosenFile;
    }
    void openActionWindow() override { ++windowsOpened; }
};

// A fresh manager (no preset file) over the batch fixture; both released after.
class ActionFixture : public Fixture
{
public:
    ActionFixture()
    {
        // Has to come before GetInstance(), so that presets left on disk by an earlier test are
        // gone when the manager starts.
        QFile::remove(presetFile());
        actions = CActionReplayManager::GetInstance();
        actions->setHost(&actionHost);
    }
    // This body runs before the members and the base are destroyed, so actionHost and the batch
    // manager both still exist while the actions manager is released.
    ~ActionFixture() { CActionReplayManager::ReleaseInstance(); }

    static QString presetFile()
    {
        return CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("actionReplay/actionPreset.as");
    }

    bool command(const QString &type, QVariantMap map = QVariantMap())
    {
        // The map is a copy, so the caller's stays as it was. The key here is cmd_type, while a
        // recorded batch step carries its command under cmdType.
        map.insert(QStringLiteral("cmd_type"), type);
        return actions->actionProcess(map);
    }

    CObjectListModel *model() const { return actions->listModel(); }
    int rows() const { return model()->length(); }
    QVariant value(int row, const char *key) const { return model()->get(row, QLatin1String(key)); }
    int id(int row) const { return value(row, "obj_id").toInt(); }
    // The row with that name; -1 when none.
    int rowNamed(const QString &name) const { return model()->findIndex(QStringLiteral("obj_name"), name); }
    // Needs an existing name: the -1 of a missing one would go on to the model as a row.
    int idOf(const QString &name) const { return id(rowNamed(name)); }

    // Every row as "level name", in list order.
    QStringList tree() const
    {
        QStringList lines;
        for (int i = 0; i < rows(); ++i)
            lines << QStringLiteral("%1 %2").arg(value(i, "obj_level").toInt()).arg(value(i, "obj_name").toString());
        return lines;
    }
    QStringList flags(const char *key) const
    {
        QStringList lines;
        for (int i = 0; i < rows(); ++i)
            lines << QStringLiteral("%1=%2").arg(value(i, "obj_name").toString()).arg(value(i, key).toBool());
        return lines;
    }
    // The records in pre-order, as "level name".
    QStringList records() const
    {
        QStringList lines;
        for (const CActionGroup &group : actions->groups()) {
            lines << QStringLiteral("0 ") + group.name;
            for (const CActionItem &action : group.actions) {
                lines << QStringLiteral("1 ") + action.name;
                for (const CActionStep &step : action.steps)
                    lines << QStringLiteral("2 ") + step.name;
            }
        }
        return lines;
    }

    // Records a step through the recorder into the action named so.
    void recordInto(const QString &action, const QString &cmdType, const QVariantMap &map)
    {
        startRecording(action);
        QVariantMap step = map;
        step.insert(QStringLiteral("cmdType"), cmdType);
        actions->recordBatchStep(cmdType, step);
        command(QStringLiteral("stop_record"));
    }
    void startRecording(const QString &action)
    {
        // Walks up from the action's row to the nearest row of level 0, its group. With levels 0,
        // 1, 2, 1 and the action in row 3, it passes rows 2 and 1 and stops at row 0.
        const int row = rowNamed(action);
        int groupRow = row;
        while (groupRow > 0 && value(groupRow, "obj_level").toInt() != 0)
            --groupRow;
        command(QStringLiteral("start_record"), {{"group_name", value(groupRow, "obj_name")},
                                                 {"group_key", id(groupRow)},
                                                 {"action_name", action},
                                                 {"action_key", id(row)}});
    }

    ActionHost actionHost;
    CActionReplayManager *actions = nullptr;
};

} // namespace batchtest
