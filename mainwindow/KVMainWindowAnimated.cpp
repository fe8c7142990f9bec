// The canvas's costume panel and the grouping of AI results.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "imaging/KvWarpUIControl.h"
#include "document/LayerListController.h"
#include "ui/ImageProvider.h"
#include "util/KVAppSetting.h"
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
    // A canvas being moved with the space key keeps its warp.
    if (CKvWarpUIControl *warp = d->services.warpControl; warp && !warp->finishWarpBeforeDocumentChange(false))
        return;
    if (d->layerList)
        d->layerList->doCreateAIGCGroup(count, bShortcut);
}
