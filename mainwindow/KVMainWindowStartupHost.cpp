/*
 * Answers the start-up controller on behalf of the main window, by forwarding to the window's
 * members or to the controllers in its private data. attach() builds the host and the controller
 * and ties both to the window. From then on the controller's requests pass through the host to the
 * window, while its signals go straight to the window's own signals. The host holds no state but
 * the window pointer, so values such as the current folder or the batch file format are asked for
 * afresh on each call.
 */
#include "mainwindow/KVMainWindowStartupHost.h"

#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "document/BatchViewController.h"

#include "app/StartupController.h"
#include "canvas/ZoToolController.h"
#include "document/DocumentOpenController.h"
#include "ui/KVMsgBox.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/WorkAreaController.h"

#include <QMetaMethod>

// The window is also the QObject parent, so Qt deletes the host together with it.
CKVMainWindowStartupHost::CKVMainWindowStartupHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowStartupHost::~CKVMainWindowStartupHost() = default;

// The controller is only returned, not stored. setBatchImageIndex() reads it from
// d->shellControllers.startup, so that field must be filled before the controller makes that call.
CStartupController *CKVMainWindowStartupHost::attach(CKVMainWindow *window)
{
    auto *host = new CKVMainWindowStartupHost(window);
    auto *startup = new CStartupController(host, window);
    QObject::connect(startup, &CStartupController::notifyUpdateTotalSelected, window,
                     &CKVMainWindow::notifyUpdateTotalSelected);
    QObject::connect(startup, &CStartupController::notifySelectedImageIndex, window,
                     &CKVMainWindow::notifySelectedImageIndex);
    QObject::connect(startup, &CStartupController::notifySelectedImages, window,
                     &CKVMainWindow::notifySelectedImages);
    return startup;
}

IFramework *CKVMainWindowStartupHost::framework() const
{
    return m_window->d->notifier->framework();
}

// activateWindow() asks for the keyboard focus and raise() puts the window on top of its siblings;
// neither call promises the other's effect.
void CKVMainWindowStartupHost::raiseWindow()
{
    m_window->activateWindow();
    m_window->raise();
}

// Any result other than ResultYes counts as a no.
bool CKVMainWindowStartupHost::askYesNo(const QString &title, const QString &text)
{
    return m_window->showMsgBox(title, text, CKVMsgBox::ButtonYesNo, CKVMsgBox::IconQuestion)
           == CKVMsgBox::ResultYes;
}

void CKVMainWindowStartupHost::showQmlMessage(const QString &title, const QString &text, const QString &type,
                                              bool silentAnswer)
{
    m_window->showQmlMessage(title, text, type, silentAnswer);
}

void CKVMainWindowStartupHost::closeDialog(const QString &qmlName)
{
    m_window->closeDialog(qmlName);
}

// Tells whether the signal emitted by requestOpen() has a receiver; with none connected, that emit
// would have no effect. The signal's meta method is looked up once and kept in the static.
bool CKVMainWindowStartupHost::hearsOpenRequests() const
{
    static const QMetaMethod request = QMetaMethod::fromSignal(&CKVMainWindow::menuFileOpenDocumet);
    return m_window->isSignalConnected(request);
}

void CKVMainWindowStartupHost::requestOpen(const QString &path)
{
    emit m_window->menuFileOpenDocumet(path);
}

void CKVMainWindowStartupHost::selectSelectTool()
{
    if (CZoToolController *tools = toolController())
        tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
}

// Success is read from lastOpenResult() straight after the call, so it must be settled by the time
// openDocument() returns. Zero means the open failed.
bool CKVMainWindowStartupHost::openForAction(const QString &path)
{
    m_window->openDocument(path, false, true, true, 0, QString(), QString());
    return m_window->lastOpenResult() != 0;
}

// The process name is stored in the insert controller first, so that it is in place when the
// cut-out starts.
void CKVMainWindowStartupHost::startOnlineCutout()
{
    m_window->d->insert->setOnlineProcessValue(QStringLiteral("name"), QStringLiteral("online_cut_out"));
    m_window->doOnlineCutout();
}

void CKVMainWindowStartupHost::startSuperResolution()
{
    m_window->dolineSuperPointsWindow();
}

int CKVMainWindowStartupHost::mainPageIndex() const
{
    return m_window->d->workArea->mainPageIndex();
}

void CKVMainWindowStartupHost::switchToHomePage()
{
    emit m_window->switchToHomePage();
}

QString CKVMainWindowStartupHost::curDirectory() const
{
    return m_window->curDirectory();
}

void CKVMainWindowStartupHost::setCurDirectory(const QString &folder)
{
    m_window->setCurDirectory(folder);
}

void CKVMainWindowStartupHost::openBatchPage(const QString &function)
{
    m_window->more(function);
}

bool CKVMainWindowStartupHost::changeBatchTypeQuietly(const QString &type)
{
    return m_window->d->openController->changeBatchTypeQuietly(type);
}

QString CKVMainWindowStartupHost::batchFileFormat() const
{
    return m_window->d->openController->batchFileFormat();
}

void CKVMainWindowStartupHost::notifyFolderChanged(const QString &folder, bool forceRefresh,
                                                   const QString &fileFormat)
{
    m_window->notifyFolderChanged(folder, forceRefresh, fileFormat);
}

CObjectListModel *CKVMainWindowStartupHost::photoList() const
{
    return m_window->d->qml->model(CMainViewController::Model::Photos);
}

// The index goes to the controller before batchSelectedImages() is read, so the batch view gets
// the list as it stands after the change, together with the same index.
void CKVMainWindowStartupHost::setBatchImageIndex(int index)
{
    CStartupController *startup = m_window->d->shellControllers.startup;
    startup->setBatchImageIndex(index);
    // The batch view takes the pictures the action selected.
    m_window->d->batchView->setSelection(startup->batchSelectedImages(), index);
}
