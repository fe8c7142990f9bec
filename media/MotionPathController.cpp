/*
 * Turns a stored motion-path setting into rows of the dialog's list model, and the edited rows
 * back into JSON on the owning object. initMotionPath fills the list, useMotionItem and
 * moveMotionItem edit it in place, and setMotionPath reads it back, so the model itself is the
 * only working state. Rows refer to objects by GUID, not by pointer. List, page, layers and owner
 * are asked of the host on each call, and a missing list or owner turns the call into a no-op.
 */
#include "media/MotionPathController.h"

#include "ui/DrawPanel.h"
#include "ui/ObjectListModel.h"

#include <framework/KVRootObject.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

const QString kMotionSetting = QStringLiteral("idMotionSelectPath");
// Every listed path plays for this long until the dialog can set durations.
constexpr int kPathDuration = 5000;

// Reads entry.object without a check, so callers test it for null first.
QVariantMap pathRow(const IMotionPathHost::LayerEntry &entry, bool used)
{
    CKVRootObject *obj = entry.object;
    return {{QStringLiteral("guid"), obj->getObjectGUID()},
            {QStringLiteral("name"), obj->getOtherParams(QStringLiteral("object_name")).toString()},
            {QStringLiteral("image_url"), entry.imageUrl},
            {QStringLiteral("used"), used},
            {QStringLiteral("duration"), kPathDuration}};
}

} // namespace

CMotionPathController::CMotionPathController(IMotionPathHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

bool CMotionPathController::findMotionPathObject(const QString &guid, QVariantMap &row)
{
    for (const IMotionPathHost::LayerEntry &entry : m_host.layerEntries()) {
        // An object that exists but can no longer be a path counts as not found, which drops it
        // from the list.
        if (entry.object && entry.object->getObjectGUID() == guid && entry.object->motionCanBePath()) {
            row = pathRow(entry, true);
            return true;
        }
    }
    return false;
}

// With layers A, B, C and a setting naming C and a deleted X, the rows become C (used), A, B: X is
// skipped and the rest follow in layer order.
void CMotionPathController::initMotionPath(const QJsonArray &setting)
{
    CObjectListModel *list = m_host.motionList();
    if (!list)
        return;
    list->clear();
    if (!m_host.motionPage())
        return;
    QSet<QString> listed;
    for (const QJsonValue &element : setting) {
        const QJsonObject path = element.toObject();
        // duration only has to be present; the row takes kPathDuration, not the stored value.
        if (!path.contains(QStringLiteral("guid")) || !path.contains(QStringLiteral("duration")))
            continue;
        const QString guid = path.value(QStringLiteral("guid")).toString();
        QVariantMap row;
        if (guid.isEmpty() || !findMotionPathObject(guid, row))
            continue;
        list->append(row);
        listed.insert(guid);
    }
    for (const IMotionPathHost::LayerEntry &entry : m_host.layerEntries()) {
        if (entry.object && entry.object->motionCanBePath() && !listed.contains(entry.object->getObjectGUID()))
            list->append(pathRow(entry, false));
    }
}

void CMotionPathController::useMotionItem(int nIndex, bool bUsed)
{
    if (CObjectListModel *list = m_host.motionList())
        list->setProperty(nIndex, QStringLiteral("used"), bUsed);
}

void CMotionPathController::moveMotionItem(int from, int to, int count)
{
    if (CObjectListModel *list = m_host.motionList())
        list->move(from, to, count);
}

void CMotionPathController::setMotionPath()
{
    if (CKVRootObject *owner = m_host.motionOwner())
        setMotionList(owner);
}

void CMotionPathController::setMotionList(CKVRootObject *owner)
{
    CObjectListModel *list = m_host.motionList();
    if (!owner || !list)
        return;
    QJsonArray paths;
    for (int i = 0; i < list->length(); ++i) {
        const QVariantMap row = list->get(i);
        // Unused rows are left out, so their place in the list is not kept.
        if (row.value(QStringLiteral("used")).toBool())
            paths.append(QJsonObject{{QStringLiteral("guid"), row.value(QStringLiteral("guid")).toString()},
                                     {QStringLiteral("duration"), row.value(QStringLiteral("duration")).toInt()}});
    }
    emit objectArrayValueUpdate(kMotionSetting, paths);
    // One used row C gives
    // {"settings":[{"id":"idMotionSelectPath","value":[{"duration":5000,"guid":"C"}]}]}; with none
    // used, value is an empty array, which still replaces the signalled value.
    const QJsonObject settings{
        {QStringLiteral("settings"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), kMotionSetting}, {QStringLiteral("value"), paths}}}}};
    owner->setMotionJson(QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)), false);
}

void CMotionPathController::motionTimerTimeout()
{
    if (CDrawPanel *panel = m_host.rulerPanel()) {
        // The owner may be null here when nothing is selected, and is passed on as it is.
        panel->setSelectedObject(m_host.motionOwner());
        panel->setCursorPos(nullptr);
    }
}
