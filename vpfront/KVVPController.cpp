#include "vpfront/KVVPController.h"

#include "ui/ObjectListModel.h"
#include "util/KVLog.h"

#include <QQmlContext>

CKVVPController::CKVVPController(QObject *parent)
    : QObject(parent)
    , m_blockTypes(new CObjectListModel(this))
{
}

void CKVVPController::stopVPProgram(bool)
{
}

void CKVVPController::initBlockTypeModel(QQmlContext *context)
{
    if (context)
        context->setContextProperty(QStringLiteral("blockTypeModel"), m_blockTypes);
}

CObjectListModel *CKVVPController::blockTypeModel() const
{
    return m_blockTypes;
}

void CKVVPController::objectSelectChanged()
{
    writeLog(QStringLiteral("objectSelectChanged: the block palettes are not available yet"));
}
