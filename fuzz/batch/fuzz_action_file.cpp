// libFuzzer harness: any bytes as an action file. What the reader accepts
// has positive, unique record ids, row levels 0..2, a record behind every
// row that is not a parameter row, and comes back alike once written and
// read again; every step's command map gets an answer from the replay check.

#include "batch/ActionFile.h"
#include "batch/ActionReplayManager.h"

#include <QCoreApplication>
#include <QSet>

#include <cstdint>
#include <cstdlib>

namespace {

bool sameGroups(const QVector<CActionGroup> &a, const QVector<CActionGroup> &b)
{
    if (a.size() != b.size())
        return false;
    for (int g = 0; g < a.size(); ++g) {
        if (a[g].key != b[g].key || a[g].name != b[g].name || a[g].actions.size() != b[g].actions.size())
            return false;
        for (int i = 0; i < a[g].actions.size(); ++i) {
            const CActionItem &x = a[g].actions[i];
            const CActionItem &y = b[g].actions[i];
            if (x.id != y.id || x.name != y.name || x.steps.size() != y.steps.size())
                return false;
            for (int s = 0; s < x.steps.size(); ++s) {
                if (x.steps[s].id != y.steps[s].id || x.steps[s].paraMap != y.steps[s].paraMap
                    || x.steps[s].params.size() != y.steps[s].params.size())
                    return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QVariantList rows;
    QVector<CActionGroup> groups;
    if (!ActionFile::read(bytes, &rows, &groups)) {
        if (!rows.isEmpty() || !groups.isEmpty())
            abort(); // a refused file leaves its outputs as they were
        return 0;
    }

    QSet<int> ids;
    for (const CActionGroup &group : groups) {
        if (group.key < 1 || ids.contains(group.key))
            abort();
        ids.insert(group.key);
        for (const CActionItem &action : group.actions) {
            if (action.id < 1 || ids.contains(action.id))
                abort();
            ids.insert(action.id);
            for (const CActionStep &step : action.steps) {
                if (step.id < 1 || ids.contains(step.id))
                    abort();
                ids.insert(step.id);
                CActionReplayManager::stepRefusal(QVariantMap(step.paraMap));
            }
        }
    }
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        const int level = map.value(QStringLiteral("obj_level")).toInt();
        const int id = map.value(QStringLiteral("obj_id")).toInt();
        if (level < 0 || level > 2 || (id == 0 && level != 2) || (id != 0 && !ids.contains(id)))
            abort();
    }

    QVariantList rowsAgain;
    QVector<CActionGroup> groupsAgain;
    if (!ActionFile::read(ActionFile::write(rows, groups), &rowsAgain, &groupsAgain) || rowsAgain != rows
        || !sameGroups(groups, groupsAgain))
        abort();
    return 0;
}
