/*
 * Answers the real-time AI controller's requests on behalf of one main window. Most calls go
 * straight to the window; the rest use the application settings, the current canvas view, the
 * framework's current page, or Qt's file dialog and desktop services. attach() creates the host
 * and registers it with the controller, and the destructor withdraws that registration. The
 * requests use m_window without a null check, so a host needs a real window.
 */
#include "mainwindow/KVMainWindowRTAIHost.h"

#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/framework.h>

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

CKVMainWindowRTAIHost::CKVMainWindowRTAIHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// When the window deletes this child, the CKVMainWindow part is already destroyed, so nothing here
// may call through m_window.
CKVMainWindowRTAIHost::~CKVMainWindowRTAIHost()
{
    CKVAppInstance *instance = CKVAppInstance::existingInstance();
    CZoRTAIController *rtai = instance ? instance->getRTAIController() : nullptr;
    // Another attach() may have registered a newer host by now; clearing without this comparison
    // would disconnect that one.
    if (rtai && rtai->realTimeHost() == this)
        rtai->setRealTimeHost(nullptr);
}

void CKVMainWindowRTAIHost::attach(CKVMainWindow *window)
{
    // The window owns the host as its QObject parent, so the host is released with it even when
    // there is no controller to register with.
    auto *host = new CKVMainWindowRTAIHost(window);
    if (CZoRTAIController *rtai = CKVAppInstance::GetInstance()->getRTAIController())
        rtai->setRealTimeHost(host);
}

QWidget *CKVMainWindowRTAIHost::window()
{
    return m_window;
}

void CKVMainWindowRTAIHost::showDialog(const QString &qmlName, const QString &pageData, bool modal, int x, int y,
                                       int width, int height)
{
    m_window->showDialog(qmlName, pageData, modal, x, y, width, height);
}

void CKVMainWindowRTAIHost::closeDialog(const QString &qmlName)
{
    m_window->closeDialog(qmlName, QVariantMap());
}

QString CKVMainWindowRTAIHost::waitDialogResult(const QString &qmlName)
{
    return m_window->waitDialogResult(qmlName);
}

QWidget *CKVMainWindowRTAIHost::openDialog(const QString &qmlName)
{
    return m_window->dialogContainer(qmlName);
}

void CKVMainWindowRTAIHost::showAlert(const QString &title, const QString &text)
{
    m_window->showMessage(title, text, QStringLiteral("OK"), QStringLiteral("WARNING"));
}

QSize CKVMainWindowRTAIHost::layoutScreenSize()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    return QSize(setting->getScreenWidth(), setting->getScreenHeight());
}

QString CKVMainWindowRTAIHost::saveDir()
{
    return m_window->getAppSaveDir();
}

void CKVMainWindowRTAIHost::setSaveDir(const QString &filePath)
{
    m_window->setAppSaveDir(filePath);
}

QString CKVMainWindowRTAIHost::chooseSaveFile(const QString &title, const QString &proposed, const QString &filters,
                                              QString *chosenFilter)
{
    return QFileDialog::getSaveFileName(m_window, title, proposed, filters, chosenFilter);
}

void CKVMainWindowRTAIHost::updateWorkArea()
{
    m_window->updateWorkArea();
}

// On false the point is left untouched, so callers must check the result before using it. The
// pointer itself must not be null.
bool CKVMainWindowRTAIHost::sceneTopLeftInView(QPoint *point)
{
    auto *view = qobject_cast<CKVGraphicsView *>(m_window->currentView());
    if (!view)
        return false;
    *point = view->sceneTopLeftInView();
    return true;
}

QRect CKVMainWindowRTAIHost::largeWindowRect(const QSize &size)
{
    auto *view = qobject_cast<CKVGraphicsView *>(m_window->currentView());
    // A null rectangle tells the caller that the current view is not a canvas view.
    if (!view)
        return QRect();
    // mapTo() puts the canvas in window coordinates, so the result is relative to the window and
    // not to the screen.
    const QRect canvas(view->mapTo(m_window, QPoint(0, 0)), view->size());
    // QRect::right() is left + width - 1, hence the + 1. A canvas at (60, 40) that is 800 wide has
    // right() 859, so the result starts at (860, 40), directly beside it.
    return QRect(QPoint(canvas.right() + 1, canvas.top()), size);
}

bool CKVMainWindowRTAIHost::isEnglishSystem()
{
    return m_window->isEnglishSystem();
}

bool CKVMainWindowRTAIHost::isEmptyCanvas()
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    // Having no framework, document or page counts as an empty canvas too.
    return !page || page->getAllObjects(true).isEmpty();
}

void CKVMainWindowRTAIHost::openUrl(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url));
}
