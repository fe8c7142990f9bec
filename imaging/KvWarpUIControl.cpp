#include "imaging/KvWarpUIControl.h"

#include "util/KVLog.h"

#include <QQmlContext>

CKvWarpUIControl::CKvWarpUIControl(IKVMainWindow *window, IFramework *framework, QQmlContext *context)
    : m_window(window)
    , m_framework(framework)
{
    if (context)
        context->setContextProperty(QStringLiteral("warpUIControl"), this);
}

void CKvWarpUIControl::onFrameworkNotify(const QString &)
{
}

void CKvWarpUIControl::updateUndoRedoStatus()
{
    emit undoRedoStatusChanged(false, false);
}

bool CKvWarpUIControl::applyControlWarp(const QString &)
{
    writeLog(QStringLiteral("applyControlWarp: control-point warp is not available yet"));
    return false;
}
