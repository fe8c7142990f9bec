// Files named at start-up: the command line, a later start of the program
// (single-instance hand-off) and the documents the framework wants reopened.
// Forwards to the start-up controller (app/StartupController.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/StartupController.h"
#include "document/BatchViewController.h"

// The start-up controller is set by createShellControllers(), so this and the other forwarders to
// it must not be called before that has run.
bool CKVMainWindow::requestOpenDocument(const QString &path)
{
    return d->shellControllers.startup->requestOpenDocument(path);
}

void CKVMainWindow::showNotAvailableMessage(const QString &text)
{
    d->shellControllers.startup->showNotAvailableMessage(text);
}

// The argument list is passed on whole; any filtering or parsing is the controller's work.
void CKVMainWindow::processArgument(const QStringList &arguments)
{
    d->shellControllers.startup->processArgument(arguments);
}

void CKVMainWindow::openArgumentFiles(const QStringList &paths)
{
    d->shellControllers.startup->openArgumentFiles(paths);
}

// Unlike processArgument, this reports back: the controller's bool is returned unchanged, so the
// caller can act on it.
bool CKVMainWindow::processArgumentAction(const QStringList &arguments)
{
    return d->shellControllers.startup->processArgumentAction(arguments);
}

void CKVMainWindow::runBatchProcessAction(const QStringList &arguments)
{
    d->shellControllers.startup->runBatchProcessAction(arguments);
}

// Answered by the batch view controller, not the start-up controller.
QStringList CKVMainWindow::batchSelectedImages() const
{
    return d->batchView->selectedImages();
}

// The model is fetched by its enum value from d->qml at each call; the window keeps no pointer of
// its own.
CObjectListModel *CKVMainWindow::photoListModel() const
{
    return d->qml->model(CMainViewController::Model::Photos);
}

void CKVMainWindow::openReceivedFiles(const QStringList &paths)
{
    d->shellControllers.startup->openReceivedFiles(paths);
}

void CKVMainWindow::processStartupFiles()
{
    d->shellControllers.startup->processStartupFiles();
}

// The wait state is held by the controller, where isProcessArgumentWait() reads it; the window has
// no copy to keep in step.
void CKVMainWindow::setProcessArgumentWait(bool bWait)
{
    d->shellControllers.startup->setProcessArgumentWait(bWait);
}

bool CKVMainWindow::isProcessArgumentWait() const
{
    return d->shellControllers.startup->isProcessArgumentWait();
}

void CKVMainWindow::waitProcessArgument()
{
    d->shellControllers.startup->waitProcessArgument();
}

void CKVMainWindow::setStartupComplete(bool complete)
{
    d->shellControllers.startup->setStartupComplete(complete);
}

bool CKVMainWindow::isStartupComplete() const
{
    return d->shellControllers.startup->isStartupComplete();
}

// Comes from the window's services, so it does not depend on the start-up controller being there.
CKVSingleInstanceReceiver *CKVMainWindow::singleInstanceReceiver() const
{
    return d->services->singleInstanceReceiver();
}
