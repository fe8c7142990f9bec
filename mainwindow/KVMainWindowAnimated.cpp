// The canvas's costume panel and the grouping of AI results.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "imaging/KvWarpUIControl.h"
#include "document/LayerListController.h"
#include "ui/ImageProvider.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "vpfront/KVAnimatedController.h"
#include "objects/PageObjectServices.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>

// Call this before the panel's QML is loaded: its bindings look up the names set here, and one
// that is not yet set is undefined at that point.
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

// Only ever hides the panel, and only when nothing is selected on the page; with a selection, or
// without a page or view, it stays as it is.
void CKVMainWindow::checkAndHideVPPortrait()
{
    IKvPage *page = getCurrentPage();
    CKVGraphicsView *view = d->workArea->currentView();
    if (page && view && page->getSelectedObjects().isEmpty())
        view->setPortraitPanelVisible(false);
}

// CKVMainWindowAIHost::createAIGCGroup() arrives here, and the page object service does the
// grouping.
void CKVMainWindow::doCreateAIGCGroup(int count, bool bShortcut)
{
    d->pageObjects->doCreateAIGCGroup(count, bShortcut);
}
