/*
 * Connects the guide controller to the window and its current document. attach() builds host and
 * controller and passes the controller's change signal on through the window. Afterwards the
 * controller asks the host for the document's guide manager, size and resolution, and switches
 * shortcuts through it.
 */
#include "mainwindow/KVMainWindowGuideHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/GuideController.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/KeyCommandController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

namespace {

// Covers a missing framework, so callers have a single null test for no framework and no document.
IDocument *guideHostDocument(IFramework *framework)
{
    return framework ? framework->getCurrentDocument() : nullptr;
}

} // namespace

CKVMainWindowGuideHost::CKVMainWindowGuideHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowGuideHost::~CKVMainWindowGuideHost() = default;

CGuideController *CKVMainWindowGuideHost::attach(CKVMainWindow *window)
{
    // The host is made first because the controller's constructor takes it. It is a child of the
    // window, which deletes it.
    auto *host = new CKVMainWindowGuideHost(window);
    auto *guides = new CGuideController(host, window);
    QObject::connect(guides, &CGuideController::hasGuideChanged, window, &CKVMainWindow::hasGuideChanged);
    return guides;
}

IGuideManager *CKVMainWindowGuideHost::guideManager() const
{
    // The document is looked up on each call, so the answer follows a change of current document.
    IDocument *document = guideHostDocument(m_window->d->notifier->framework());
    return document ? document->getGuideManager() : nullptr;
}

QSizeF CKVMainWindowGuideHost::documentSize() const
{
    IDocument *document = guideHostDocument(m_window->d->notifier->framework());
    return document ? document->getSize() : QSizeF();
}

int CKVMainWindowGuideHost::documentResolution() const
{
    // A missing "docRatio" entry gives 0, so callers must be ready for that before dividing by it.
    return m_window->d->records->docInfo().value(QStringLiteral("docRatio")).toInt();
}

QWidget *CKVMainWindowGuideHost::dialogParent() const
{
    return m_window;
}

bool CKVMainWindowGuideHost::shortcutsEnabled() const
{
    return m_window->d->shell.keys->shortcutsEnabled();
}

void CKVMainWindowGuideHost::setShortcutsEnabled(bool enabled)
{
    m_window->d->shell.keys->setShortcutsEnabled(enabled);
}
