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

void CMaterialController::downloadMaterial(const QString &classType, const QString &id, const QString &path,
                                           const QString &operation, const QString &name)
{
    emit downloadRequested(classType, id, path, operation, name);
    writeLog(QStringLiteral("downloadMaterial: material downloads are not available yet: %1 %2").arg(classType, id));
}
