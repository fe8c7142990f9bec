/*
 * Lets the colour-management settings controller ask the main window for profile files, messages,
 * dialogs and the current document. Calls are forwarded to the window, except the file choice,
 * which a process-wide provider can answer in place of the Qt dialogs. The provider is looked up
 * at each choice, so it can be set before or after a host is made.
 */
#include "mainwindow/KVMainWindowColorspaceUIHost.h"

#include "mainwindow/KVMainWindow.h"

#include <QFileDialog>

namespace {

// Kept apart from the colour-space host's provider: setting one does not affect the other.
CKVMainWindowColorspaceUIHost::FileProvider &iccFileProvider()
{
    static CKVMainWindowColorspaceUIHost::FileProvider provider;
    return provider;
}

} // namespace

void CKVMainWindowColorspaceUIHost::setFileProvider(FileProvider provider)
{
    iccFileProvider() = std::move(provider);
}

CKVMainWindowColorspaceUIHost::CKVMainWindowColorspaceUIHost(CKVMainWindow *window) : QObject(window), m_window(window)
{
}

QString CKVMainWindowColorspaceUIHost::chooseProfileFile(bool save, const QString &caption, const QString &path,
                                                         const QString &filter)
{
    // The save flag is passed along, so one provider serves both opening and saving.
    if (iccFileProvider())
        return iccFileProvider()(m_window, save, caption, path, filter);
    // Either dialog returns an empty string when the user cancels.
    return save ? QFileDialog::getSaveFileName(m_window, caption, path, filter)
                : QFileDialog::getOpenFileName(m_window, caption, path, filter);
}

int CKVMainWindowColorspaceUIHost::showMessage(const QString &title, const QString &text, const QString &buttons,
                                               const QString &icon)
{
    return m_window->showMessage(title, text, buttons, icon);
}

IDocument *CKVMainWindowColorspaceUIHost::currentDocument()
{
    return m_window->getCurrentDocument();
}

QSize CKVMainWindowColorspaceUIHost::mainWindowSize()
{
    return m_window->getMainWindowSize();
}

// The caller gives the size here, usually after asking mainWindowSize; the position is fixed at 0,
// 0.
void CKVMainWindowColorspaceUIHost::showDialog(const QString &qmlName, const QString &pageData, const QSize &size)
{
    m_window->showDialog(qmlName, pageData, true, 0, 0, size.width(), size.height(), true);
}

QString CKVMainWindowColorspaceUIHost::waitDialogResult(const QString &qmlName)
{
    return m_window->waitDialogResult(qmlName);
}
