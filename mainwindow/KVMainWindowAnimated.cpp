// The canvas's costume panel, the grouping of AI results and the AI entries of
// the canvas selection menu.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/CommandInvoke.h"

#include "ai/AIGCController.h"
#include "app/KVAppInstance.h"
#include "imaging/KvWarpUIControl.h"
#include "document/LayerListController.h"
#include "ui/ImageProvider.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "vpfront/KVAnimatedController.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>

void CKVMainWindow::preparePortraitPanel(QQuickWidget *panel)
{
    if (!panel)
        return;
    prepareEngine(panel->engine());
    panel->engine()->addImageProvider(QStringLiteral("CodeImg"), new ImageProvider(this));
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    QQmlContext *context = panel->rootContext();
    context->setContextProperty(QStringLiteral("appTranslator"), CKVTranslator::GetInstance());
    context->setContextProperty(QStringLiteral("appInstance"), instance);
    context->setContextProperty(QStringLiteral("appSetting"), CKVAppSetting::GetInstance());
    context->setContextProperty(QStringLiteral("animatedController"), instance->getAnimatedController());
}

void CKVMainWindow::doCreateAIGCGroup(int count, bool bShortcut)
{
    if (!d->services.framework || !getCurrentPage() || (bShortcut && count == 0))
        return;
    if (CKvWarpUIControl *warp = d->services.warpControl; warp && warp->isWarpMode()) {
        // A canvas being moved with the space key keeps its warp.
        bool spaceMoving = false;
        if (warp->metaObject()->indexOfMethod("isSpaceMoving()") >= 0)
            QMetaObject::invokeMethod(warp, "isSpaceMoving", Qt::DirectConnection, Q_RETURN_ARG(bool, spaceMoving));
        if (spaceMoving)
            return;
        warp->closeWarp(false, true);
    }
    invokeCommandIfPresent(d->layerList, "doCreateAIGCGroup(int,bool)", Q_ARG(int, count), Q_ARG(bool, bShortcut));
}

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
