#pragma once

#include "document/FileDialogHost.h"
#include "document/PrintHost.h"

#include <QObject>

class CKVMainWindow;
class CKVMainWindowPrivate;

// The window's side of printing and of the file dialogs offered to QML: the
// current document, the system print, file and folder dialogs, the message
// box and the last save folder. A child of the window.
class CKVMainWindowPrintHost : public QObject, public IPrintHost, public IFileDialogHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowPrintHost(CKVMainWindow *window);

    // Makes the host and its two controllers (children of the window).
    static void attach(CKVMainWindow *window, CKVMainWindowPrivate &d);

    // IPrintHost
    IDocument *printDocument() override;
    bool runSystemPrintDialog(QPrinter &printer) override;
    void showPrintMessage(const QString &text) override;
    void showPrintPage(const QString &pageData) override;

    // IFileDialogHost
    bool hasFramework() override;
    QString appSaveDir() override;
    void setAppSaveDir(const QString &filePath) override;
    QString askOpenFileName(const QString &caption, const QString &folder, const QString &filters,
                            QString *selectedFilter) override;
    QString askSaveFileName(const QString &caption, const QString &folder, const QString &filters,
                            QString *selectedFilter, bool hideFilterDetails) override;
    QString askFolder(const QString &caption, const QString &folder, bool resolveSymlinks) override;
    bool askReplaceFile(const QString &path) override;

private:
    CKVMainWindow *m_window;
};
