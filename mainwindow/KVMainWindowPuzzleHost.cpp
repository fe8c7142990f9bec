// The window's answers to the collage page's operations and its writer.

#include "mainwindow/KVMainWindowPuzzleHost.h"

#include "mainwindow/KVMainWindow.h"

#include "app/KVAppInstance.h"
#include "document/PuzzleController.h"
#include "materials/MaterialController.h"
#include "util/KVAppSetting.h"

#include <QUrl>

// The window becomes the QObject parent, so the host is deleted with it.
CKVMainWindowPuzzleHost::CKVMainWindowPuzzleHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// The controller gets the host twice, as the interface it calls and as its parent. The window
// therefore owns the host and the host owns the controller, and the caller must not delete the
// returned pointer.
CPuzzleController *CKVMainWindowPuzzleHost::attach(CKVMainWindow *window)
{
    auto *host = new CKVMainWindowPuzzleHost(window);
    auto *puzzle = new CPuzzleController(*host, host);
    // Signal to signal: listeners need to know just the window, not the controller.
    QObject::connect(puzzle, &CPuzzleController::notifyPuzzleImgSaved, window, &CKVMainWindow::notifyPuzzleImgSaved);
    return puzzle;
}

void CKVMainWindowPuzzleHost::blurImage(QImage &image)
{
    CKVMainWindow::blurImage(image);
}

void CKVMainWindowPuzzleHost::showInformationBox(const QString &text)
{
    m_window->showInformationBox(text);
}

QString CKVMainWindowPuzzleHost::appDataPath()
{
    return CKVAppSetting::GetInstance()->getAppDataPath(false);
}

int CKVMainWindowPuzzleHost::mainPageIndex()
{
    return m_window->mainPageIndex();
}

void CKVMainWindowPuzzleHost::setPageIndex(int index)
{
    m_window->setPageIndex(index);
}

QSize CKVMainWindowPuzzleHost::windowSize()
{
    return m_window->size();
}

QSize CKVMainWindowPuzzleHost::screenSize()
{
    // Taken from the application settings, while windowSize asks the widget for its present size.
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    return QSize(settings->getScreenWidth(), settings->getScreenHeight());
}

void CKVMainWindowPuzzleHost::showDialog(const QString &qmlName, const QString &pageData, bool modal, int x, int y,
                                         int width, int height, bool last)
{
    // A page this installation does not carry is not opened; the user is told.
    if (m_window->offerDialogPage(qmlName))
        m_window->showDialog(qmlName, pageData, modal, x, y, width, height, last);
}

void CKVMainWindowPuzzleHost::switchMaterialManage(const QString &kind)
{
    // Does nothing while there is no material controller. The application instance itself must
    // already exist.
    if (CMaterialController *materials = CKVAppInstance::GetInstance()->getMaterialController())
        materials->switchManage(kind);
}

bool CKVMainWindowPuzzleHost::isOnlineMode()
{
    return CKVAppSetting::GetInstance()->isOnlineMode();
}

void CKVMainWindowPuzzleHost::showAlert(const QString &title, const QString &text)
{
    // The message has a single button, so the result of showMessage says nothing and is dropped.
    m_window->showMessage(title, text, QStringLiteral("OK"), QStringLiteral("WARNING"));
}

// Template pictures are served from the back end's host.
QString CKVMainWindowPuzzleHost::templateServerHost()
{
    // Keeps the host name alone: scheme, port and path are left out. An address that QUrl cannot
    // parse gives an empty string.
    return QUrl(CKVAppSetting::GetInstance()->getBackEndUrl()).host();
}
