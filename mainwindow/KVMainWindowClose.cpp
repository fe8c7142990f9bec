// Closing the window: every changed document is offered for saving, then the
// window's document state is taken apart in a fixed order
// (CDocumentCloseController does the work).

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/DocumentCloseController.h"
#include "document/DocumentListController.h"
#include "ui/DialogHost.h"
#include "util/KVLog.h"

#include <QCloseEvent>

bool CKVMainWindow::isClosing()
{
    return CDocumentCloseController::isClosing();
}

int CKVMainWindow::askSaveOnClose()
{
    return d->listController->askSaveOnClose();
}

void CKVMainWindow::closeCachedDialog()
{
    writeLog(QStringLiteral("closeCachedDialog begin"));
    d->dialogHost->dropPages();
    writeLog(QStringLiteral("closeCachedDialog end"));
}

bool CKVMainWindow::quitWindow()
{
    return d->closeController->quitWindow();
}

void CKVMainWindow::closeEvent(QCloseEvent *event)
{
    event->setAccepted(d->closeController->closeWindow());
}
