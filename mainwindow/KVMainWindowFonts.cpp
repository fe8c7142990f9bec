// The font list and the replacement of missing fonts: the window's members
// forward to the font controller (objects/FontReplaceController.h).
#include "mainwindow/KVMainWindowFontHost.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "objects/FontReplaceController.h"
#include "app/FrameworkNotifyController.h"

// The window is borrowed, not owned: the host has no QObject parent and must not be used after the
// window is gone.
CKVMainWindowFontHost::CKVMainWindowFontHost(CKVMainWindow *window)
    : m_window(window)
{
}

IFramework *CKVMainWindowFontHost::framework()
{
    // The framework is asked of the notifier on each call and not stored here, so a caller gets
    // whatever the notifier holds at that moment.
    return m_window->d->notifier->framework();
}

CKVRootObject *CKVMainWindowFontHost::findObjectByKey(const QString &key)
{
    return m_window->findObjectByKey(key);
}

QStringList CKVMainWindow::getFontFamilies()
{
    // The font controller is used without a null test here and in the forwards below, so it has to
    // be in place before the first font call reaches the window.
    return d->fonts->getFontFamilies();
}

QStringList CKVMainWindow::getFontStyles(const QString &family)
{
    return d->fonts->getFontStyles(family);
}

void CKVMainWindow::initFontList(const QString &currFontName, bool refresh)
{
    d->fonts->initFontList(currFontName, refresh);
}

void CKVMainWindow::searchFont(const QString &keyword)
{
    d->fonts->searchFont(keyword);
}

void CKVMainWindow::showFontNotFoundDlg(const QStringList &families, const QVariantMap &params)
{
    d->fonts->showFontNotFoundDlg(families, params);
}

void CKVMainWindow::showFontManageDialog()
{
    d->fonts->showFontManageDialog();
}

void CKVMainWindow::closeFontManageDialog()
{
    d->fonts->closeFontManageDialog();
}

QVariantList CKVMainWindow::getNotFoundFonts()
{
    return d->fonts->getNotFoundFonts();
}

void CKVMainWindow::replaceAllTextFont(const QVariantList &dstFonts, bool useDefaultFont, const QString &action)
{
    // The list and the default font flag are both handed on, so the choice between them is made in
    // the controller.
    d->fonts->replaceAllTextFont(dstFonts, useDefaultFont, action);
}

void CKVMainWindow::replaceTextFont(int objNo, const QString &oriFontName, const QString &newFontName,
                                   const QString &action)
{
    // Original and new name are both plain strings; swapping them would still compile but reverse
    // the replacement.
    d->fonts->replaceTextFont(objNo, oriFontName, newFontName, action);
}

void CKVMainWindow::fontReplaceDlgMove(double x, double y)
{
    d->fonts->fontReplaceDlgMove(x, y);
}

void CKVMainWindow::fontReplaceScale(double scale)
{
    d->fonts->fontReplaceScale(scale);
}

QWidget *CKVMainWindow::fontReplaceWindow() const
{
    return d->fonts->fontReplaceWindow();
}
