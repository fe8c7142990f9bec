// Progress pages: the window's members forward to the dialog host (ui/DialogHost.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "mainwindow/KVMainWindowAIHost.h"

#include "ui/DialogHost.h"

void CKVMainWindow::showProgressDialog(int kind)
{
    d->dialogHost->showProgressDialog(kind);
}

int CKVMainWindow::getProgressDialogType() const
{
    return d->dialogHost->getProgressDialogType();
}

bool CKVMainWindow::isProgressDialogVisible() const
{
    return d->dialogHost->isProgressDialogVisible();
}

// The argument is ignored: what gets cancelled depends on the kind of progress dialog now set. The
// AI host is asked first, and the dialog host cancels only when the AI host answers false.
void CKVMainWindow::cancelProgressDialog(const QString &)
{
    if (!CKVMainWindowAIHost::cancelProgress(this, getProgressDialogType()))
        d->dialogHost->cancelProgressDialog();
}

// Same effect as setLoadingGoesOn(false). It names no source, whereas cancelLoadImage addresses
// one by its id.
void CKVMainWindow::cancel_load_image()
{
    d->dialogHost->setLoadingGoesOn(false);
}

void CKVMainWindow::cancelLoadImage(const QString &sourceId)
{
    d->dialogHost->cancelLoadImage(sourceId);
}

// The callback is moved on to the dialog host, so it must not be used here afterwards. The same
// sourceId is what removePendingScaling takes.
void CKVMainWindow::addPendingScaling(const QString &sourceId, std::function<void()> cancel)
{
    d->dialogHost->addPendingScaling(sourceId, std::move(cancel));
}

void CKVMainWindow::removePendingScaling(const QString &sourceId)
{
    d->dialogHost->removePendingScaling(sourceId);
}

void CKVMainWindow::setLoadingGoesOn(bool goesOn)
{
    d->dialogHost->setLoadingGoesOn(goesOn);
}

bool CKVMainWindow::isLoadingGoesOn() const
{
    return d->dialogHost->isLoadingGoesOn();
}

void CKVMainWindow::stopProgressBar(int nPercent)
{
    d->dialogHost->stopProgressBar(nPercent);
}
