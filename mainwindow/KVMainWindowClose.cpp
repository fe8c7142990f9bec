// Closing the window: every changed document is offered for saving, then the
// window's document state is taken apart in a fixed order.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "ai/AITaskScheduler.h"
#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "document/DocumentListController.h"
#include "document/LayerListController.h"
#include "ui/DialogHost.h"
#include "ui/KVMsgBox.h"
#include "ui/MaterialListToolbar.h"
#include "util/KVLog.h"
#include "vpfront/KVVPController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <kvpainter/IKvControllerApi.h>

#include <QCloseEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMessageBox>
#include <QQuickWidget>

namespace {

// A close is being decided; a second request meanwhile (from the nested loop
// of the save prompt) is ignored.
bool s_closing = false;

} // namespace

bool CKVMainWindow::isClosing()
{
    return s_closing;
}

int CKVMainWindow::askSaveOnClose()
{
    return d->listController->askSaveOnClose();
}

void CKVMainWindow::closeCachedDialog()
{
    writeLog(QStringLiteral("closeCachedDialog begin"));
    d->dialogHost->dropPages();
    writeLog(QStringLiteral("closeCachedDialog end"));
}

bool CKVMainWindow::quitWindow()
{
    CKVVPController *vp = CKVAppInstance::GetInstance()->getVPController();
    if (vp && (vp->isRunning() || !vp->currentProgramName().isEmpty()))
        emit simStopProgramRunning();
    MainWindowServices &s = d->services;
    if (s.painterResourceLoaded && s.brushController) {
        // A stroke in progress ends before the window goes.
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setScenePos(QPointF(0, 0));
        release.setButton(Qt::LeftButton);
        release.setModifiers(Qt::NoModifier);
        s.brushController->mouseInput(&release, QPointF(0, 0));
    }
    writeLog(QStringLiteral("quitWindow 1"));
    const bool closed = close();
    writeLog(QStringLiteral("quitWindow 2"));
    return closed;
}

void CKVMainWindow::closeEvent(QCloseEvent *event)
{
    writeLog(QStringLiteral("closeEvent begin"));
    MainWindowServices &s = d->services;
    CKVGraphicsView *currentView = s.currentView;
    if (currentView && !(s.brushController && s.brushController->isBusy())) {
        if (currentView->getActivePainter())
            currentView->finishActivePainter();
        if (s.brushController)
            currentView->releasePainterViewport();
    }
    if (s_closing) {
        event->ignore();
        return;
    }
    s_closing = true;

    IFramework *framework = s.framework && GetFramework() == s.framework ? s.framework : nullptr;
    QList<CKVGraphicsView *> views;
    for (const QPointer<CKVGraphicsView> &view : d->workArea->views()) {
        if (view && view->document())
            views.append(view);
    }
    bool fine = true;
    if (framework) {
        QList<IDocument *> documents;
        for (CKVGraphicsView *view : qAsConst(views))
            documents.append(view->document());
        fine = d->listController->offerToSaveAll(documents);
    }
    if (!fine) {
        if (framework && currentView && currentView->document()) {
            framework->setCurrentDocument(currentView->document());
            if (CKVVPController *vp = CKVAppInstance::GetInstance()->getVPController())
                vp->stopVPProgram(true);
        }
        s_closing = false;
        event->ignore();
        writeLog(QStringLiteral("closeEvent: the window stays open"));
        return;
    }

    d->layerList->setCurrentPage(nullptr);
    s.documentTimer.stop();
    if (IDocument *document = framework ? framework->getCurrentDocument() : nullptr) {
        if (IKvPage *page = document->getPage(document->getCurrentPageIndex()))
            page->clearSelection();
    }
    closeCachedDialog();
    if (d->qml.mainView)
        d->qml.mainView->deleteLater();
    s_closing = false;
    if (framework) {
        for (CKVGraphicsView *view : qAsConst(views)) {
            IDocument *document = view->document();
            framework->setCurrentDocument(document);
            CAITaskScheduler::clearLocalCacheDataForDocument(document->getGuid());
        }
        framework->onMainWindowClosing();
        if (framework->getNotifySink() == this)
            framework->setNotifySink(nullptr);
    }
    d->workArea->clearViews();
    if (CKVAppInstance *instance = CKVAppInstance::existingInstance(); instance && instance->getMainWindow() == this)
        instance->setMainWindow(nullptr);
    if (d->construct.materialToolbar)
        d->construct.materialToolbar->close();
    writeLog(QStringLiteral("closeEvent end"));
    event->accept();
}
