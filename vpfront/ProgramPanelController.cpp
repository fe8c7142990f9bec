/*
 * Adjusts the window around running block programs and passes document events on to the program
 * controller. It works through the host, and the forwarding methods at the end do nothing while
 * the host has no program controller. Start and stop must alternate: start stores the scroll bars'
 * steps in members and zeroes them, stop writes them back, and a second start in a row would store
 * the zeros. Entering full screen hides the canvas view, and the full-screen window's own leaving
 * signal leads to the exit method that shows it again.
 */
#include "vpfront/ProgramPanelController.h"

#include "vpfront/KVVPController.h"
#include "vpfront/ProgramPanelHost.h"
#include "vpfront/VPFullScreenWindow.h"

#include "util/FileFilter.h"

#include <framework/IDocument.h>

#include <QAbstractScrollArea>
#include <QFileDialog>
#include <QScrollBar>

// The host is borrowed and used without a null check, so it must be valid and outlive this object.
CProgramPanelController::CProgramPanelController(IProgramPanelHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CProgramPanelController::~CProgramPanelController() = default;

QString CProgramPanelController::chooseFileName(bool save, const QString &caption,
                                                const QString &folder, const QString &filter)
{
    if (!save)
        return QFileDialog::getOpenFileName(nullptr, caption, folder, filter);
    // Saving needs a dialog object because the static save function of QFileDialog takes no
    // default suffix. AnyFile lets the user type a name that does not exist yet.
    QFileDialog dialog(nullptr, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(filterSuffix(filter));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString CProgramPanelController::filterSuffix(const QString &filter)
{
    // mid(1) drops the leading dot, so ".sb3" becomes "sb3". With an empty result the dialog adds
    // no suffix.
    const QStringList extensions = fileFilterExtensions(filter);
    return extensions.size() == 1 ? extensions.first().mid(1) : QString();
}

void CProgramPanelController::vpProgramStarted()
{
    // The tool is taken before the view is looked for, so it changes even with no canvas open.
    // Stopping matches this by restoring the tool outside its view check.
    m_host->takeSelectToolForRun();
    QAbstractScrollArea *view = m_host->canvasView();
    if (!view)
        return;
    view->setFocus();
    // The view now has the keyboard, and arrow keys scroll by the single step. A step of 0 keeps
    // the canvas still while a program uses those keys; page steps are untouched.
    if (QScrollBar *bar = view->horizontalScrollBar()) {
        m_savedHorizontalStep = bar->singleStep();
        bar->setSingleStep(0);
    }
    if (QScrollBar *bar = view->verticalScrollBar()) {
        m_savedVerticalStep = bar->singleStep();
        bar->setSingleStep(0);
    }
    m_host->updateUndoRedoStatus();
}

void CProgramPanelController::vpProgramStopped()
{
    if (QAbstractScrollArea *view = m_host->canvasView()) {
        if (QScrollBar *bar = view->horizontalScrollBar())
            bar->setSingleStep(m_savedHorizontalStep);
        if (QScrollBar *bar = view->verticalScrollBar())
            bar->setSingleStep(m_savedVerticalStep);
        m_host->notifySelectedObjectPosition();
        m_host->updateUndoRedoStatus();
    }
    m_host->restoreToolAfterRun();
}

// The modified state is kept in two places, the document and the window, and both are set here
// together. Without a document neither changes.
void CProgramPanelController::setCurrentModify(bool modified)
{
    IDocument *document = m_host->currentDocument();
    if (!document)
        return;
    document->setModified(modified);
    m_host->setDocumentModified(modified, document);
}

void CProgramPanelController::doSimStopProgramRunning()
{
    CKVVPController *vp = m_host->programController();
    if (vp && vp->vpRunning())
        emit simStopProgramRunning();
}

void CProgramPanelController::enterVPFullScreenMode(int mode)
{
    if (QAbstractScrollArea *view = m_host->canvasView())
        view->hide();
    // The pointer clears itself if the window is destroyed with its parent, and the next entry
    // then builds a new one. Connecting inside this branch keeps a reused window from delivering
    // each signal twice.
    if (!m_fullScreen) {
        m_fullScreen = new CVPFullScreenWindow(m_host->windowWidget(), m_host->programController());
        connect(m_fullScreen.data(), &CVPFullScreenWindow::eventMouseMove, this,
                [this](QPoint &pos) { m_host->slotMouseMove(pos); });
        connect(m_fullScreen.data(), &CVPFullScreenWindow::leftFullScreen, this,
                &CProgramPanelController::exitVPFullScreenMode);
    }
    // While the window is visible a further call changes nothing, not even the mode. Mode 0 passes
    // a null object; other modes pass the host's current object.
    if (!m_fullScreen->isVisible())
        m_fullScreen->enterFullScreen(mode, mode != 0 ? m_host->currentObject() : nullptr);
}

// Also the slot for the window's leftFullScreen signal, so leaving from within that window brings
// the canvas view back too.
void CProgramPanelController::exitVPFullScreenMode()
{
    if (QAbstractScrollArea *view = m_host->canvasView())
        view->show();
    emit supportCopyObjsChanged();
    emit supportFillCanvasChanged();
}

CVPFullScreenWindow *CProgramPanelController::fullScreenWindow() const
{
    return m_fullScreen.data();
}

void CProgramPanelController::markWorkAreaResized()
{
    m_workAreaResized = true;
}

bool CProgramPanelController::workAreaResized() const
{
    return m_workAreaResized;
}

void CProgramPanelController::checkResizeWorkAreaForVPPanel()
{
    // The panel was extended or narrowed, or the program tab entered or left.
    const bool switched = m_host->takeProgramPanelSwitched();
    // Refits just when the whole-page zoom (-20) is in force, leaving another chosen zoom alone.
    // Both flags are used up either way: a panel resized under a fixed zoom causes no refit when
    // -20 is chosen later.
    if ((m_workAreaResized || switched) && m_host->lastZoomIndex() == -20)
        m_host->changeViewZoom(-20, false);
    m_workAreaResized = false;
}

void CProgramPanelController::refreshProgramPanel()
{
    if (CKVVPController *vp = m_host->programController())
        vp->undoRedoChanged();
}

void CProgramPanelController::programPageSwitched()
{
    if (CKVVPController *vp = m_host->programController())
        vp->switchPage();
}

// A null page is dropped here, before the controller is asked to add its default messages.
void CProgramPanelController::programPageAdded(IKvPage *page)
{
    if (CKVVPController *vp = m_host->programController(); vp && page)
        vp->addPageDefaultMsg(page, false);
}

void CProgramPanelController::programDocumentClosed(IDocument *document)
{
    if (CKVVPController *vp = m_host->programController())
        vp->deleteDocument(document);
}

void CProgramPanelController::programPageDeleted(IKvPage *page)
{
    if (CKVVPController *vp = m_host->programController())
        vp->deletePage(page);
}

void CProgramPanelController::programObjectsDeleted(const QList<CKVRootObject *> &objects)
{
    if (CKVVPController *vp = m_host->programController())
        vp->deleteBindings(objects);
}

// Unlike the other notifications, this one stops the program, and it asks for that without
// checking whether one is running.
void CProgramPanelController::programDocumentChanged()
{
    if (CKVVPController *vp = m_host->programController())
        vp->stopVPProgram(false);
}
