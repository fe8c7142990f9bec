#include "media/KVVideoController.h"

CKVVideoController::CKVVideoController(QObject *parent)
    : QObject(parent)
{
}

void CKVVideoController::objectSettingChanged(const QString &, const QString &)
{
}
