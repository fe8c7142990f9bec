// The page show and the presentation video export: the window's members forward
// to the presentation controller (media/PresentationController.h), made on first use.

#include "mainwindow/KVMainWindowPresentationHost.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "document/BatchViewController.h"

#include "media/PresentationController.h"
#include "ui/DialogHost.h"
#include "ui/DialogPageNames.h"

namespace {

// Gives the members below their shared controller, building it on the first call from whichever of
// them runs first; later calls return the same object with its state intact.
CPresentationController &presentationOf(CKVMainWindow *window, CKVMainWindowPrivate &p)
{
    if (!p.presentation) {
        // The host has to exist first because the controller's constructor takes a reference to
        // it. The same order holds in CKVMainWindowPrivate, where the host is declared before the
        // controller and so is destroyed after it.
        p.presentationHost = std::make_unique<CKVMainWindowPresentationHost>(window);
        p.presentation = std::make_unique<CPresentationController>(*p.presentationHost, *p.records);
    }
    return *p.presentation;
}

} // namespace

QWidget *CKVMainWindowPresentationHost::showParent()
{
    return m_window;
}

void CKVMainWindowPresentationHost::openPage(const QString &qmlName)
{
    // The page opens at offset 0, 0 with the window's size at this moment, so a 1280 by 720 window
    // gives a 1280 by 720 page.
    m_window->showDialog(qmlName, QString(), true, 0, 0, m_window->width(), m_window->height(), true);
}

void CKVMainWindowPresentationHost::closePage(const QString &qmlName)
{
    m_window->closeDialog(qmlName);
}

void CKVMainWindowPresentationHost::showProgress(int kind, std::function<void()> cancel)
{
    // The cancel callback is installed before the page appears, so the page is not shown without
    // its handler in place.
    m_window->d->dialogHost->setProgressCancel(std::move(cancel));
    m_window->showProgressDialog(kind);
}

void CKVMainWindowPresentationHost::reportProgress(int percent)
{
    CKVMainWindow::emitImageProcessProgress(m_window, percent);
}

void CKVMainWindowPresentationHost::progressFinished()
{
    CDialogHost *dialogs = m_window->d->dialogHost.get();
    // Dropping the callback before the signal keeps slots run by it from reaching a cancel for
    // work that has ended.
    dialogs->setProgressCancel({});
    emit m_window->notifyImageProcessFinished();
    // Tested after the signal because a directly connected slot may already have closed the
    // progress page.
    if (dialogs->isProgressDialogVisible())
        m_window->closeDialog(QLatin1String(kProgressPage));
}

void CKVMainWindowPresentationHost::showWarning(const QString &title, const QString &text)
{
    m_window->showMessage(title, text, QStringLiteral("OK"), QStringLiteral("WARNING"));
}

void CKVMainWindow::setupPresentation()
{
    presentationOf(this, *d).setupPresentation();
}

void CKVMainWindow::startPresentation()
{
    presentationOf(this, *d).startPresentation();
}

void CKVMainWindow::setupVideoExport()
{
    // When the batch view answers false, nothing is set up and this call does not build the
    // controller either.
    if (d->batchView->requireVideoPackage())
        presentationOf(this, *d).setupVideoExport();
}

void CKVMainWindow::videoExport(const QVariantMap &parameters)
{
    presentationOf(this, *d).videoExport(parameters);
}

void CKVMainWindow::startPresentationShow(bool recordVideo, const QVariantMap &parameters)
{
    presentationOf(this, *d).startPresentationShow(recordVideo, parameters);
}

void CKVMainWindow::playPages(int first, int last)
{
    presentationOf(this, *d).playPages(first, last);
}
