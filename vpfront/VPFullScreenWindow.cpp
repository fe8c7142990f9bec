#include "vpfront/VPFullScreenWindow.h"

#include "util/KVLog.h"

CVPFullScreenWindow::CVPFullScreenWindow(QWidget *parent)
    : QDialog(parent)
{
}

void CVPFullScreenWindow::enterFullScreen(int mode, CKVRootObject *object)
{
    Q_UNUSED(object)
    writeLog(QStringLiteral("enterFullScreen(%1): the full-screen run window is not available yet").arg(mode));
}
