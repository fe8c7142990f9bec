// Closing the window: the save questions, then taking the document state apart.

#include "document/DocumentCloseController.h"

#include "document/DocumentCloseHost.h"
#include "util/KVLog.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

namespace {

// A close is being decided; a second request meanwhile (from the nested loop
// of the save prompt) is ignored.
bool s_closing = false;

} // namespace

CDocumentCloseController::CDocumentCloseController(IDocumentCloseHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

bool CDocumentCloseController::isClosing()
{
    return s_closing;
}

bool CDocumentCloseController::quitWindow()
{
    // Both steps come before the close and its save questions, so they are not taken back when the
    // window then stays open.
    m_host.stopProgramRun();
    m_host.endStroke();
    writeLog(QStringLiteral("quitWindow 1"));
    const bool closed = m_host.closeWindow();
    writeLog(QStringLiteral("quitWindow 2"));
    return closed;
}

bool CDocumentCloseController::closeWindow()
{
    writeLog(QStringLiteral("closeEvent begin"));
    // This runs ahead of the test for a close in progress, so a second request finishes painting
    // too before it is turned down.
    m_host.finishPainting();
    if (s_closing)
        return false;
    // Both ways out below have to clear this flag again; left set, it would make every later close
    // request return false.
    s_closing = true;

    IFramework *framework = m_host.closingFramework();
    // The list is taken once, while the views still exist, and serves both the save questions and
    // the cache clearing after the main view is released.
    const QList<IDocument *> documents = m_host.viewDocuments();
    const bool fine = framework ? m_host.offerToSaveAll(documents) : true;
    if (!fine) {
        IDocument *current = m_host.currentViewDocument();
        if (framework && current) {
            // The framework goes back to the document of the current view first, because
            // stopPrograms acts on the current document.
            framework->setCurrentDocument(current);
            m_host.stopPrograms();
        }
        s_closing = false;
        writeLog(QStringLiteral("closeEvent: the window stays open"));
        return false;
    }

    m_host.detachLayerList();
    m_host.stopDocumentTimer();
    if (IDocument *document = framework ? framework->getCurrentDocument() : nullptr) {
        if (IKvPage *page = document->getPage(document->getCurrentPageIndex()))
            page->clearSelection();
    }
    m_host.closeCachedDialog();
    m_host.releaseMainView();
    s_closing = false;
    if (framework) {
        for (IDocument *document : documents) {
            // Each document is made current before its caches are cleared, which
            // clearDocumentCache relies on.
            framework->setCurrentDocument(document);
            m_host.clearDocumentCache(document);
        }
        // The sink is detached only after this call, so the window can still hear what the
        // framework reports while it closes.
        framework->onMainWindowClosing();
        m_host.detachNotifySink();
    }
    // These last steps do not need the framework and run without one as well.
    m_host.clearViews();
    m_host.leaveApplication();
    writeLog(QStringLiteral("closeEvent end"));
    return true;
}
