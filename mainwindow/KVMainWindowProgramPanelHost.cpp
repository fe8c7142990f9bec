/*
 * Answers the program panel controller's questions and requests by passing them to the window, to
 * the window's private part or to controllers of the application instance. makeController builds
 * that controller with this object as its host and ties its signals to the window. The host stores
 * no results: each answer is fetched when it is asked for. The two tool calls form a pair around a
 * program run, the first recording the tool and the second resetting it.
 */
#include "mainwindow/KVMainWindowProgramPanelHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/FrameworkNotifyController.h"
#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "canvas/ZoToolController.h"
#include "vpfront/KVVPController.h"
#include "vpfront/ProgramPanelController.h"
#include "canvas/CanvasViewController.h"

#include <framework/IFramework.h>

// Stores the pointer and the reference and reads nothing through them yet, since the host is made
// together with the private part. Both must outlive the host.
CKVMainWindowProgramPanelHost::CKVMainWindowProgramPanelHost(CKVMainWindow *window,
                                                             CKVMainWindowPrivate &priv)
    : m_window(window)
    , d(priv)
{
}

CKVMainWindowProgramPanelHost::~CKVMainWindowProgramPanelHost() = default;

std::unique_ptr<CProgramPanelController> CKVMainWindowProgramPanelHost::makeController()
{
    using C = CProgramPanelController;
    using W = CKVMainWindow;
    // The controller receives a raw pointer to this host, so the host has to live at least as long
    // as the controller the caller takes over.
    auto programs = std::make_unique<C>(this);
    // Signal is connected to signal, with the window as receiver, so Qt drops the link when either
    // side is destroyed.
    QObject::connect(programs.get(), &C::simStopProgramRunning, m_window, &W::simStopProgramRunning);
    QObject::connect(programs.get(), &C::supportCopyObjsChanged, m_window,
                     &W::supportCopyObjsChanged);
    QObject::connect(programs.get(), &C::supportFillCanvasChanged, m_window,
                     &W::supportFillCanvasChanged);
    return programs;
}

CKVVPController *CKVMainWindowProgramPanelHost::programController()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    return instance ? instance->getVPController() : nullptr;
}

void CKVMainWindowProgramPanelHost::takeSelectToolForRun()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CZoToolController *tools = instance ? instance->getToolController() : nullptr) {
        // Recording comes before the switch to type 0. The other way round, type 0 itself would be
        // recorded and restoreToolAfterRun would have nothing to go back to.
        tools->recordToolType();
        tools->setToolType(0, QVariantMap(), true);
    }
}

void CKVMainWindowProgramPanelHost::restoreToolAfterRun()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    if (CZoToolController *tools = instance ? instance->getToolController() : nullptr)
        tools->resetToolType();
}

QAbstractScrollArea *CKVMainWindowProgramPanelHost::canvasView()
{
    return m_window->currentGraphicsView();
}

void CKVMainWindowProgramPanelHost::updateUndoRedoStatus()
{
    m_window->updateUndoRedoStatus();
}

void CKVMainWindowProgramPanelHost::notifySelectedObjectPosition()
{
    // With nothing selected no position is sent.
    if (CKVRootObject *selected = m_window->getSelectedObject())
        m_window->notifyObjectPosition(selected);
}

IDocument *CKVMainWindowProgramPanelHost::currentDocument()
{
    // Without a framework the answer is null, so callers must allow for having no document.
    IFramework *framework = d.notifier->framework();
    return framework ? framework->getCurrentDocument() : nullptr;
}

void CKVMainWindowProgramPanelHost::setDocumentModified(bool modified, IDocument *document)
{
    m_window->setDocumentModified(modified, document);
}

bool CKVMainWindowProgramPanelHost::takeProgramPanelSwitched()
{
    return d.workArea->takeProgramPanelSwitched();
}

int CKVMainWindowProgramPanelHost::lastZoomIndex() const
{
    return d.canvasView->lastZoomIndex();
}

void CKVMainWindowProgramPanelHost::changeViewZoom(int index, bool fromToolbar)
{
    m_window->changeViewZoom(index, fromToolbar);
}

QWidget *CKVMainWindowProgramPanelHost::windowWidget()
{
    return m_window;
}

void CKVMainWindowProgramPanelHost::slotMouseMove(const QPoint &pos)
{
    m_window->slotMouseMove(pos);
}

CKVRootObject *CKVMainWindowProgramPanelHost::currentObject()
{
    // Read from the private part's notice state, not asked of the window through getSelectedObject
    // as notifySelectedObjectPosition does.
    return d.notice.currentObject;
}
