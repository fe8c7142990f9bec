// The window's side of printing and of the file dialogs offered to QML.

#include "mainwindow/KVMainWindowPrintHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/FrameworkNotifyController.h"
#include "document/FileDialogController.h"
#include "document/PrintController.h"
#include "ui/KVMsgBox.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>

#include <QFileDialog>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>

CKVMainWindowPrintHost::CKVMainWindowPrintHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

// One host object serves both controllers, which receive it by reference. Only the controllers are
// stored in d; the window, as QObject parent, frees the host. This has to run before the window's
// printing and file dialog members are used, since d.print and d.fileDialogs are null until then.
void CKVMainWindowPrintHost::attach(CKVMainWindow *window, CKVMainWindowPrivate &d)
{
    auto *host = new CKVMainWindowPrintHost(window);
    d.print = new CPrintController(*host, window);
    d.fileDialogs = new CFileDialogController(*host, window);
}

// ---- IPrintHost ------------------------------------------------------------------

IDocument *CKVMainWindowPrintHost::printDocument()
{
    // Looked up on each call and not cached, so a change of framework is picked up. Without a
    // framework the result is null, which the caller has to handle.
    IFramework *framework = m_window->d->notifier->framework();
    return framework ? framework->getCurrentDocument() : nullptr;
}

bool CKVMainWindowPrintHost::runSystemPrintDialog(QPrinter &printer)
{
    // The dialog edits the caller's printer directly, so accepted settings are found in that
    // object. exec blocks until the dialog closes, and cancelling gives false.
    QPrintDialog dialog(&printer, m_window);
    return dialog.exec() == QDialog::Accepted;
}

void CKVMainWindowPrintHost::showPrintMessage(const QString &text)
{
    // Sent as a signal, so this does not return any answer from the user.
    emit m_window->notifyShowMessage(text);
}

void CKVMainWindowPrintHost::showPrintPage(const QString &pageData)
{
    m_window->showDialog(QStringLiteral("KvPrint.qml"), pageData, true, 0, 0, m_window->width(), m_window->height());
}

// ---- IFileDialogHost -------------------------------------------------------------

bool CKVMainWindowPrintHost::hasFramework()
{
    // True says only that a framework exists; printDocument can still return null.
    return m_window->d->notifier->framework() != nullptr;
}

QString CKVMainWindowPrintHost::appSaveDir()
{
    return m_window->getAppSaveDir();
}

void CKVMainWindowPrintHost::setAppSaveDir(const QString &filePath)
{
    m_window->setAppSaveDir(filePath);
}

QString CKVMainWindowPrintHost::askOpenFileName(const QString &caption, const QString &folder, const QString &filters,
                                                QString *selectedFilter)
{
    // Qt returns an empty string on cancel. A non-null selectedFilter works both ways: its value
    // preselects a filter and the user's choice is written back.
    return QFileDialog::getOpenFileName(m_window, caption, folder, filters, selectedFilter);
}

QString CKVMainWindowPrintHost::askSaveFileName(const QString &caption, const QString &folder, const QString &filters,
                                                QString *selectedFilter, bool hideFilterDetails)
{
    // Hiding the details shortens what the list shows: "Images (*.png *.jpg)" appears as "Images".
    return QFileDialog::getSaveFileName(m_window, caption, folder, filters, selectedFilter,
                                        hideFilterDetails ? QFileDialog::HideNameFilterDetails : QFileDialog::Options());
}

QString CKVMainWindowPrintHost::askFolder(const QString &caption, const QString &folder, bool resolveSymlinks)
{
    // Passing options replaces Qt's default, so ShowDirsOnly is stated again here. Qt's flag has
    // the opposite sense to the parameter, hence it is added when resolveSymlinks is false.
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    if (!resolveSymlinks)
        options |= QFileDialog::DontResolveSymlinks;
    return QFileDialog::getExistingDirectory(m_window, caption, folder, options);
}

bool CKVMainWindowPrintHost::askReplaceFile(const QString &path)
{
    CKVTranslator *tr = CKVTranslator::GetInstance();
    // The path is filled in after the text lookup, so a translation has to keep the %1 marker. On
    // Windows C:/a/b.png is shown as C:\a\b.png.
    const int answer = m_window->showMsgBox(
        tr->getString(QStringLiteral("IDS_MSGBOX_INFO_TITLE"), QStringLiteral("info")),
        tr->getString(QStringLiteral("IDS_FILE_EXIST_REPLACE"), QStringLiteral("%1 already exists. Do you want to replace it?"))
            .arg(QDir::toNativeSeparators(path)),
        CKVMsgBox::ButtonYesNo, CKVMsgBox::IconQuestion);
    // Any result other than Yes counts as a refusal to replace the file.
    return answer == CKVMsgBox::ResultYes;
}
