// The window's side of the picture-warp controller.
#include "mainwindow/KVMainWindowImageWarpHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/KVGraphicsView.h"
#include "util/KVLog.h"
#include "app/FrameworkNotifyController.h"

#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QMetaObject>

// The window serves both as QObject parent, which deletes this host, and as the target of the
// calls below, so it must not be null.
CKVMainWindowImageWarpHost::CKVMainWindowImageWarpHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Asked from the notifier on each call and not kept, so a framework set there later is seen at
// once.
IFramework *CKVMainWindowImageWarpHost::framework()
{
    return m_window->d->notifier->framework();
}

IKvPage *CKVMainWindowImageWarpHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVRootObject *CKVMainWindowImageWarpHost::currentObject()
{
    return m_window->currentObject();
}

CKVRootObject *CKVMainWindowImageWarpHost::selectedObject()
{
    return m_window->getSelectedObject();
}

int CKVMainWindowImageWarpHost::showMsgBox(const QString &title, const QString &text, int buttons, int icon)
{
    return m_window->showMsgBox(title, text, buttons, icon);
}

// True only if the conversion went through and the selection is now a picture; a failed conversion
// returns before the selection is looked at.
bool CKVMainWindowImageWarpHost::convertSelectedToImage()
{
    // The picture that takes the object's place is selected.
    if (!m_window->doMenuproConvertToImage(true))
        return false;
    // Read after the conversion, because an object pointer taken earlier would name the object
    // that was replaced. The selection can also be empty, hence the null test below.
    CKVRootObject *converted = m_window->getSelectedObject();
    return converted && converted->GetType() == OT_IMAGE;
}

void CKVMainWindowImageWarpHost::setViewDocumentMode(int mode)
{
    // The view is looked up on each call, since the current one can change; without a view the
    // request is dropped. The hint and drop settings below follow the same rule.
    if (CKVGraphicsView *view = m_window->getCurrentDrawView())
        view->resetDocumentMode(mode);
}

void CKVMainWindowImageWarpHost::showPerspectiveHint(bool show, int step)
{
    if (CKVGraphicsView *view = m_window->getCurrentDrawView())
        view->showPerspectiveHint(show, step);
}

void CKVMainWindowImageWarpHost::setViewAcceptDrops(bool accept)
{
    if (CKVGraphicsView *view = m_window->getCurrentDrawView())
        view->setAcceptDrops(accept);
}

bool CKVMainWindowImageWarpHost::isBrushPainting()
{
    CKVGraphicsView *view = m_window->getCurrentDrawView();
    // No view counts as not painting.
    return view && view->getActivePainter();
}

void CKVMainWindowImageWarpHost::customViewZoom(float zoom)
{
    // Only the zoom factor comes from the caller; the two flags and the point (0, 0) are fixed
    // here.
    m_window->customViewZoom(zoom, true, false, QPointF(0, 0));
}

void CKVMainWindowImageWarpHost::resetPerspectiveBtn()
{
    // The signal is the window's, so listeners connect to the window and not to this host. The
    // next two methods work the same way.
    emit m_window->resetPerspectiveBtn();
}

void CKVMainWindowImageWarpHost::isPerspectiveWarpChanged()
{
    emit m_window->isPerspectiveWarpChanged();
}

void CKVMainWindowImageWarpHost::undoredoStatusChanged(bool canUndo, bool canRedo)
{
    emit m_window->undoredoStatusChanged(canUndo, canRedo);
}
