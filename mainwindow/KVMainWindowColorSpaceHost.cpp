// The window's side of the colour-space controller.
#include "mainwindow/KVMainWindowColorSpaceHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "formats/KvColorspaceUIControl.h"
#include "ui/ObjectListModel.h"
#include "app/FrameworkNotifyController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QFileDialog>

namespace {

CKVMainWindowColorSpaceHost::FileProvider &profileFileProvider()
{
    // A function-local static starts out empty and is made on first use. It is shared by all
    // hosts, so a provider set once holds for every window.
    static CKVMainWindowColorSpaceHost::FileProvider provider;
    return provider;
}

} // namespace

// Replaces the provider for the whole process; an empty function brings the file dialog back.
void CKVMainWindowColorSpaceHost::setFileProvider(FileProvider provider)
{
    profileFileProvider() = std::move(provider);
}

CKVMainWindowColorSpaceHost::CKVMainWindowColorSpaceHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// Goes by way of the framework, which can be absent before start-up has finished; the answer is
// then null, just as when no document is open.
IDocument *CKVMainWindowColorSpaceHost::currentDocument()
{
    IFramework *framework = m_window->d->notifier->framework();
    return framework ? framework->getCurrentDocument() : nullptr;
}

// Answers an empty array when the settings control does not exist, so callers must allow for
// having no profile.
QByteArray CKVMainWindowColorSpaceHost::defaultIccProfile(bool cmyk)
{
    CKvColorspaceUIControl *settings = m_window->d->uiControls.colorspaceControl;
    return settings ? settings->getDefaultIccData(cmyk ? QStringLiteral("CMYK") : QStringLiteral("RGB")) : QByteArray();
}

void CKVMainWindowColorSpaceHost::recordDocColorSpace(int space)
{
    m_window->d->records->setDocInfoValue(QStringLiteral("docColorSpace"), space);
}

// Finds the document's row and renews its colour mode and its "*" mark. A document that is not in
// the list changes nothing.
void CKVMainWindowColorSpaceHost::markDocumentRow(IDocument *document)
{
    CObjectListModel *model = m_window->documentListModel();
    // Bounded by both the document count and the model length, because the two can differ while
    // documents are being added or closed.
    for (int row = 0; model && row < m_window->documentCount() && row < model->length(); ++row) {
        if (m_window->documentAt(row) != document)
            continue;
        // The row is read, changed and written back whole, so its other values are kept.
        QVariantMap item = model->get(row);
        item.insert(QStringLiteral("colorspace"), document->getColorMode());
        item.insert(QStringLiteral("modify"), QStringLiteral("*"));
        model->modifyItem(row, item);
        break;
    }
}

bool CKVMainWindowColorSpaceHost::frameworkStarted()
{
    return m_window->d->notifier->framework() != nullptr;
}

QString CKVMainWindowColorSpaceHost::translate(const QString &key, const QString &defaultText)
{
    return m_window->translate(key, defaultText);
}

QString CKVMainWindowColorSpaceHost::appSaveDir()
{
    return m_window->getAppSaveDir();
}

QString CKVMainWindowColorSpaceHost::chooseOpenFile(const QString &title, const QString &folder, const QString &filter)
{
    // A provider that is set answers alone: the dialog does not open, even if the provider returns
    // an empty path. From the dialog, an empty path means that the user cancelled.
    if (profileFileProvider())
        return profileFileProvider()(m_window, title, folder, filter);
    return QFileDialog::getOpenFileName(m_window, title, folder, filter);
}
