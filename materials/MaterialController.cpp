#include "materials/MaterialController.h"

#include "util/KVLog.h"

CMaterialController::CMaterialController(QObject *parent)
    : QObject(parent)
{
}

void CMaterialController::initMaterialModel(const QString &strKind, int)
{
    writeLog(QStringLiteral("initMaterialModel: material lists are not available yet: ") + strKind);
}
