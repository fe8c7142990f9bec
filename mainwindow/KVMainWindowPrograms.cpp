// The main window's side of running block programs: tool and view state while
// programs run, the full-screen run window, the program panel's width and the
// modified mark of program edits.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "canvas/ZoToolController.h"
#include "util/KVAppSetting.h"
#include "vpfront/KVVPController.h"
#include "vpfront/VPFullScreenWindow.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QFileDialog>
#include <QScrollBar>

QString CKVMainWindow::chooseFileName(bool save, const QString &caption, const QString &folder,
                                      const QString &filter)
{
    return save ? QFileDialog::getSaveFileName(nullptr, caption, folder, filter)
                : QFileDialog::getOpenFileName(nullptr, caption, folder, filter);
}

IProgramHost *CKVMainWindow::programHost()
{
    return this;
}

void CKVMainWindow::vpProgramStarted()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CZoToolController *tools = instance ? instance->getToolController() : nullptr) {
        tools->recordToolType();
        tools->setToolType(0, QVariantMap(), true);
    }
    CKVGraphicsView *view = currentGraphicsView();
    if (!view)
        return;
    view->setFocus();
    MainWindowProgramState &p = d->programs;
    if (QScrollBar *bar = view->horizontalScrollBar()) {
        p.savedHorizontalStep = bar->singleStep();
        bar->setSingleStep(0);
    }
    if (QScrollBar *bar = view->verticalScrollBar()) {
        p.savedVerticalStep = bar->singleStep();
        bar->setSingleStep(0);
    }
    updateUndoRedoStatus();
}

void CKVMainWindow::vpProgramStopped()
{
    if (CKVGraphicsView *view = currentGraphicsView()) {
        const MainWindowProgramState &p = d->programs;
        if (QScrollBar *bar = view->horizontalScrollBar())
            bar->setSingleStep(p.savedHorizontalStep);
        if (QScrollBar *bar = view->verticalScrollBar())
            bar->setSingleStep(p.savedVerticalStep);
        if (CKVRootObject *selected = getSelectedObject())
            notifyObjectPosition(selected);
        updateUndoRedoStatus();
    }
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CZoToolController *tools = instance ? instance->getToolController() : nullptr)
        tools->resetToolType();
}

void CKVMainWindow::setCurrentModify(bool modified)
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    document->setModified(modified);
    setDocumentModified(modified, document);
}

void CKVMainWindow::doSimStopProgramRunning()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    CKVVPController *vp = instance ? instance->getVPController() : nullptr;
    if (vp && vp->vpRunning())
        emit simStopProgramRunning();
}

void CKVMainWindow::enterVPFullScreenMode()
{
    enterVPFullScreenMode(0);
}

void CKVMainWindow::enterVPFullScreenMode(int mode)
{
    if (CKVGraphicsView *view = currentGraphicsView())
        view->hide();
    MainWindowProgramState &p = d->programs;
    if (!p.fullScreen) {
        CKVAppInstance *instance = CKVAppInstance::GetInstance();
        p.fullScreen = new CVPFullScreenWindow(this, instance ? instance->getVPController() : nullptr);
        connect(p.fullScreen.data(), &CVPFullScreenWindow::eventMouseMove, this,
                [this](QPoint &pos) { slotMouseMove(pos); });
        connect(p.fullScreen.data(), &CVPFullScreenWindow::leftFullScreen, this,
                &CKVMainWindow::exitVPFullScreenMode);
    }
    if (!p.fullScreen->isVisible())
        p.fullScreen->enterFullScreen(mode, mode != 0 ? d->notice.currentObject : nullptr);
}

void CKVMainWindow::exitVPFullScreenMode()
{
    if (CKVGraphicsView *view = currentGraphicsView())
        view->show();
    emit supportCopyObjsChanged();
    emit supportFillCanvasChanged();
}

void CKVMainWindow::checkResizeWorkAreaForVPPanel()
{
    // The panel was extended or narrowed, or the program tab entered or left.
    const bool switched = d->workArea->takeProgramPanelSwitched();
    if ((d->programs.workAreaResized || switched) && d->canvas.lastZoomIndex == -20)
        changeViewZoom(-20, false);
    d->programs.workAreaResized = false;
}

namespace {

CKVVPController *programController()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    return instance ? instance->getVPController() : nullptr;
}

} // namespace

void CKVMainWindow::refreshProgramPanel()
{
    if (CKVVPController *vp = programController())
        vp->undoRedoChanged();
}

void CKVMainWindow::programPageSwitched()
{
    if (CKVVPController *vp = programController())
        vp->switchPage();
}

void CKVMainWindow::programPageAdded(IKvPage *page)
{
    if (CKVVPController *vp = programController(); vp && page)
        vp->addPageDefaultMsg(page, false);
}

void CKVMainWindow::programDocumentClosed(IDocument *document)
{
    if (CKVVPController *vp = programController())
        vp->deleteDocument(document);
}

void CKVMainWindow::programPageDeleted(IKvPage *page)
{
    if (CKVVPController *vp = programController())
        vp->deletePage(page);
}

void CKVMainWindow::programObjectsDeleted(const QList<CKVRootObject *> &objects)
{
    if (CKVVPController *vp = programController())
        vp->deleteBindings(objects);
}

void CKVMainWindow::programDocumentChanged()
{
    if (CKVVPController *vp = programController())
        vp->stopVPProgram(false);
}
