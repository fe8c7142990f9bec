// The window's side of the canvas context menus: the selection entries go to
// the pixel selection controller, the AI entries to the AI controller.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/PixelSelectionController.h"

#include "ai/AIGCController.h"
#include "app/KVAppInstance.h"
#include "util/KVLog.h"

bool CKVMainWindow::applyCanvasSelectionAction(const QVariantMap &params)
{
    return d->canvas.pixelSelection->applyCanvasSelectionAction(params);
}

// Seam `CKVMainWindow::performCanvasAIAction`, for AI painting I: tells the user in a message box
// that nothing was sent, until `CAIGCController::doPerformAIActions` exists.
bool CKVMainWindow::performCanvasAIAction(const QString &action)
{
    CAIGCController *ai = CKVAppInstance::GetInstance()->getAIGCController();
    if (ai && ai->metaObject()->indexOfMethod("doPerformAIActions(QString)") >= 0)
        return QMetaObject::invokeMethod(ai, "doPerformAIActions", Qt::DirectConnection, Q_ARG(QString, action));
    // The user chose an entry: say plainly that nothing was sent.
    writeLog(QStringLiteral("canvas menu: the AI action %1 cannot run in this version").arg(action));
    showMessage(trText("IDS_SETUP_MSG_TITLE", "Message"),
                trText("IDS_AI_ACTION_UNAVAILABLE",
                       "This AI function cannot run in this version: nothing was sent and the picture is unchanged."),
                QStringLiteral("OK"), QStringLiteral("WARNING"));
    return false;
}
