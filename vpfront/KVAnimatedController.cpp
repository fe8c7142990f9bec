#include "vpfront/KVAnimatedController.h"

#include "util/KVLog.h"

#include <framework/KVRootObject.h>

CKVAnimatedController::CKVAnimatedController(QObject *parent)
    : QObject(parent)
{
}

void CKVAnimatedController::objectSettingChanged(const QString &, const QString &)
{
}

void CKVAnimatedController::loadPortraitList()
{
    writeLog(QStringLiteral("loadPortraitList: the costume editor is not available yet"));
}

void CKVAnimatedController::setRootObject(CKVRootObject *obj)
{
    m_rootKey = obj ? obj->getObjectKey() : QString();
}

void CKVAnimatedController::loadObjectSettings(const QString &json)
{
    writeLog(QStringLiteral("loadObjectSettings: the animated-image panel is not available yet (%1 characters)")
                 .arg(json.size()));
}
