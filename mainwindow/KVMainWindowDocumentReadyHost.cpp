// The window's side of what a new or loaded document asks of the tools, the
// motion playback, the program panel and the real-time AI windows.

#include "mainwindow/KVMainWindowDocumentHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowAIHost.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "canvas/CanvasInputController.h"
#include "canvas/CanvasViewController.h"
#include "canvas/SelectionController.h"
#include "canvas/ZoToolController.h"
#include "formats/KvColorspaceUIControl.h"

// The selection controller is optional here; without one there are no motion settings to clear and
// the call does nothing.
void CKVMainWindowDocumentHost::clearMotionSettings()
{
    if (CSelectionController *selection = m_window->d->canvas.selection)
        selection->clearMotionSettings();
}

// Entering and leaving share this one call. Without a tool controller the request is dropped.
void CKVMainWindowDocumentHost::setStrawTool(bool enter)
{
    if (CZoToolController *tools = toolController())
        tools->setStrawTool(enter);
}

bool CKVMainWindowDocumentHost::isStrawToolCurrent()
{
    CZoToolController *tools = toolController();
    return tools && tools->getToolType() == CZoToolController::STRAWTOOL;
}

bool CKVMainWindowDocumentHost::isSliceToolCurrent()
{
    CZoToolController *tools = toolController();
    return tools && tools->getToolType() == CZoToolController::CUT_SLICE;
}

// The slice tool is started first and the signals follow, so that whatever listens to them reads
// the state after the change and not before it.
void CKVMainWindowDocumentHost::startSliceTool()
{
    m_window->doCutSlice(true);
    emit m_window->notifySliceSelectChanged();
    emit m_window->hasGuideChanged();
    emit m_window->hasCutSliceChanged();
}

void CKVMainWindowDocumentHost::reapplyToolCursor()
{
    if (CCanvasInputController *input = m_window->d->canvas.input)
        input->reapplyToolCursor();
}

void CKVMainWindowDocumentHost::initProgramPanelLayout()
{
    emit m_window->initVPPanelLayoutChanged();
}

// start() on a QTimer that is already running stops it and begins again, so the full interval
// counts from this call.
void CKVMainWindowDocumentHost::restartMotionTimer()
{
    m_window->d->services->motionTimer().start();
}

void CKVMainWindowDocumentHost::announceSelection(const QList<CKVRootObject *> &objects)
{
    m_window->selectionChanged(objects);
}

// The dialog step needs both an application instance and a real-time AI controller and is skipped
// without them. canvasChanged() runs in either case, so the AI host always hears of the new
// document.
void CKVMainWindowDocumentHost::showDocumentAiDialogs()
{
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    if (CZoRTAIController *rtai = instance ? instance->getRTAIController() : nullptr)
        rtai->shoHideDocAigcDialog(nullptr, nullptr, true);
    CKVMainWindowAIHost::canvasChanged();
}

// With cmyk true the control receives "CMYK", otherwise "RGB", together with the profile name as
// given.
void CKVMainWindowDocumentHost::settleNewDocumentProfile(IDocument *document, bool cmyk, const QString &profileName)
{
    if (CKvColorspaceUIControl *colorspace = m_window->d->uiControls.colorspaceControl)
        colorspace->assignNewDocumentProfile(document, cmyk ? QStringLiteral("CMYK") : QStringLiteral("RGB"), profileName);
}

// The normal zoom index, not the last one used, so a new document does not take over the zoom of
// the one before.
int CKVMainWindowDocumentHost::defaultZoomIndex()
{
    return m_window->d->canvasView->normalZoomIndex();
}
