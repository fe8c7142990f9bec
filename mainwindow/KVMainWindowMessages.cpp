// Message boxes: the window's members forward to the dialog host (ui/DialogHost.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "ui/DialogHost.h"

// Takes the buttons and the icon as names, such as "YESNO" and "QUESTION", and returns the dialog
// host's result code, which callers compare with values like CKVMsgBox::ResultYes. As with the
// other forwards here, d->dialogHost is used untested and must be set before the first call.
int CKVMainWindow::showMessage(const QString &msgTitle, const QString &msgContent, const QString &strType,
                               const QString &strIcon)
{
    return d->dialogHost->showMessage(msgTitle, msgContent, strType, strIcon);
}

// Takes the buttons and the icon as integers, unlike showMessage() with its names, so the
// arguments of the two cannot be swapped.
int CKVMainWindow::showMsgBox(const QString &title, const QString &text, int buttons, int icon)
{
    return d->dialogHost->showMsgBox(title, text, buttons, icon);
}

bool CKVMainWindow::isMessageBoxShowing() const
{
    return d->dialogHost->isMessageBoxShowing();
}

void CKVMainWindow::showInformationBox(const QString &info)
{
    d->dialogHost->showInformationBox(info);
}

void CKVMainWindow::showOpenMessageBox(const QString &info, const QString &filePath)
{
    d->dialogHost->showOpenMessageBox(info, filePath);
}

void CKVMainWindow::showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer)
{
    d->dialogHost->showQmlMessage(title, text, type, silentAnswer);
}

void CKVMainWindow::setMessageAnswerHandler(std::function<void(const QString &)> handler)
{
    // The handler came in by value, so moving it passes the callable on without a second copy. The
    // local parameter must not be used after this.
    d->dialogHost->setMessageAnswerHandler(std::move(handler));
}

void CKVMainWindow::showFileErrorMessage(const QString &path, int kind)
{
    d->dialogHost->showFileErrorMessage(path, kind);
}

bool CKVMainWindow::checkDiskSpace(bool warn)
{
    return d->dialogHost->checkDiskSpace(warn);
}

void CKVMainWindow::setPendingPerspectiveWarp(int kind)
{
    d->dialogHost->setPendingPerspectiveWarp(kind);
}

void CKVMainWindow::clearPendingPerspectiveWarp()
{
    d->dialogHost->clearPendingPerspectiveWarp();
}

bool CKVMainWindow::askApplyPerspective()
{
    return d->dialogHost->askApplyPerspective();
}

// The map is returned by value: changing the returned map does not reach the dialog host. An entry
// is changed through setMessageboxParam().
QVariantMap CKVMainWindow::getMessageboxParam() const
{
    return d->dialogHost->getMessageboxParam();
}

void CKVMainWindow::setMessageboxParam(const QString &key, const QVariant &value)
{
    d->dialogHost->setMessageboxParam(key, value);
}

void CKVMainWindow::messageboxDoModal(const QString &result)
{
    d->dialogHost->messageboxDoModal(result);
}

void CKVMainWindow::showMessageInfo()
{
    d->dialogHost->showMessageInfo();
}

CObjectListModel *CKVMainWindow::userMessageModel() const
{
    return d->dialogHost->userMessageModel();
}
