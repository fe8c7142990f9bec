#include "app/URSaveTaskScheduler.h"

#include "ui/ObjectListModel.h"
#include "util/KVLog.h"

namespace {

CObjectListModel *newRecordsModel(QObject *parent)
{
    auto *model = new CObjectListModel(parent);
    model->initRoles(QStringLiteral("file,path"));
    return model;
}

} // namespace

CURSaveTaskScheduler::CURSaveTaskScheduler(QObject *parent)
    : QObject(parent)
    , m_records(newRecordsModel(this))
    , m_moreRecords(newRecordsModel(this))
{
}

void CURSaveTaskScheduler::loadRecords()
{
    writeLog(QStringLiteral("loadRecords: recent projects are not available yet"));
}

void CURSaveTaskScheduler::addRecord(const QString &path)
{
    writeLog(QStringLiteral("addRecord: recent projects are not kept yet (%1)").arg(path));
}

CObjectListModel *CURSaveTaskScheduler::getRecordsModel() const
{
    return m_records;
}

CObjectListModel *CURSaveTaskScheduler::getRecordsMoreModel() const
{
    return m_moreRecords;
}

QImage CURSaveTaskScheduler::loadImage(const QString &) const
{
    return QImage();
}
