/*
 * Logs a request to load an object's formula, giving the object type; the settings and the object
 * go unused.
 */
#include "objects/KVEduController.h"

#include "util/KVLog.h"

CKVEduController::CKVEduController(QObject *parent)
    : QObject(parent)
{
}

void CKVEduController::updateFromObject(int objectType, const QVariantMap &, CKVRootObject *)
{
    writeLog(QStringLiteral("updateFromObject: the formula editor is not available yet (object type ")
             + QString::number(objectType) + QLatin1Char(')'));
}
