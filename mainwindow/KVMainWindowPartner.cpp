// The partner platform's windows: the window forwards to the partner pages
// controller (web/dialogs/PartnerPagesController.h).

#include "mainwindow/KVMainWindowPrivate.h"

void CKVMainWindow::showSallowenSystem(const QString &strClassType)
{
    // The class type is passed on as text without being checked, so an unknown value is left for
    // the controller to deal with.
    d->partner->showSallowenSystem(strClassType);
}

void CKVMainWindow::loadSallowenSystem()
{
    d->partner->loadSallowenSystem();
}

void CKVMainWindow::execSallowenSystem()
{
    d->partner->execSallowenSystem();
}

bool CKVMainWindow::isSallowenDialog()
{
    return d->partner->isSallowenDialog();
}

void CKVMainWindow::onLoginSallowenSystem()
{
    d->partner->onLoginSallowenSystem();
}

void CKVMainWindow::OnAutoLoginSallowenSystem()
{
    // Automatic and manual login share one handler. A change to onLoginSallowenSystem in the
    // controller therefore affects both, and the controller cannot tell which of them called.
    d->partner->onLoginSallowenSystem();
}

void CKVMainWindow::offLoginSallowenSystem()
{
    d->partner->offLoginSallowenSystem();
}

void CKVMainWindow::showHomeSallowenSystem(bool bReload, bool bShow)
{
    // Two neighbouring bools, reload first and show second; swapped arguments would compile
    // without a warning.
    d->partner->showHomeSallowenSystem(bReload, bShow);
}

void CKVMainWindow::upHomeSallowenSystem()
{
    d->partner->upHomeSallowenSystem();
}

void CKVMainWindow::doHomeSallowenSystem(bool bState)
{
    d->partner->doHomeSallowenSystem(bState);
}

QString CKVMainWindow::getInputType()
{
    return d->partner->getInputType();
}

void CKVMainWindow::raiseVisibleDialogs()
{
    // Goes to the partner host and not to the pages controller, unlike the other calls here.
    d->partnerHost->raiseVisibleDialogs();
}

void CKVMainWindow::onClickUrl(const QString &imageType, const QString &imageUrl)
{
    // The type comes before the address, and both are strings, so keep the order.
    d->partner->onClickUrl(imageType, imageUrl);
}
