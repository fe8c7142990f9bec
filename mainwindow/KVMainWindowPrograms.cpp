// The main window's side of running block programs: forwards to the program
// panel's controller (vpfront/ProgramPanelController.h).

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "vpfront/ProgramPanelController.h"

// Goes to a static function, so unlike the forwarders further down it does not need d->programs to
// exist.
QString CKVMainWindow::chooseFileName(bool save, const QString &caption, const QString &folder,
                                      const QString &filter)
{
    return CProgramPanelController::chooseFileName(save, caption, folder, filter);
}

// The window implements the interface itself. The pointer is valid as long as the window is, and
// the caller must not delete it.
IProgramHost *CKVMainWindow::programHost()
{
    return this;
}

// This and the forwarders below use d->programs without a check, so the controller must have been
// made before a program or document event can reach the window.
void CKVMainWindow::vpProgramStarted()
{
    d->programs->vpProgramStarted();
}

void CKVMainWindow::vpProgramStopped()
{
    d->programs->vpProgramStopped();
}

void CKVMainWindow::setCurrentModify(bool modified)
{
    d->programs->setCurrentModify(modified);
}

void CKVMainWindow::doSimStopProgramRunning()
{
    d->programs->doSimStopProgramRunning();
}

// Same as the overload below with mode 0.
void CKVMainWindow::enterVPFullScreenMode()
{
    d->programs->enterVPFullScreenMode(0);
}

void CKVMainWindow::enterVPFullScreenMode(int mode)
{
    d->programs->enterVPFullScreenMode(mode);
}

void CKVMainWindow::exitVPFullScreenMode()
{
    d->programs->exitVPFullScreenMode();
}

void CKVMainWindow::checkResizeWorkAreaForVPPanel()
{
    d->programs->checkResizeWorkAreaForVPPanel();
}

void CKVMainWindow::refreshProgramPanel()
{
    d->programs->refreshProgramPanel();
}

void CKVMainWindow::programPageSwitched()
{
    d->programs->programPageSwitched();
}

void CKVMainWindow::programPageAdded(IKvPage *page)
{
    d->programs->programPageAdded(page);
}

void CKVMainWindow::programDocumentClosed(IDocument *document)
{
    d->programs->programDocumentClosed(document);
}

void CKVMainWindow::programPageDeleted(IKvPage *page)
{
    d->programs->programPageDeleted(page);
}

// The object pointers are passed on as they are; nothing is deleted here.
void CKVMainWindow::programObjectsDeleted(const QList<CKVRootObject *> &objects)
{
    d->programs->programObjectsDeleted(objects);
}

void CKVMainWindow::programDocumentChanged()
{
    d->programs->programDocumentChanged();
}
