#pragma once

#include "formats/ColorspaceUIHost.h"

#include <QObject>

#include <functional>

class CKVMainWindow;
class QWidget;

// The window's side of the colour-management settings controller; a child of the window.
class CKVMainWindowColorspaceUIHost : public QObject, public IColorspaceUIHost
{
public:
    explicit CKVMainWindowColorspaceUIHost(CKVMainWindow *window);

    QString chooseProfileFile(bool save, const QString &caption, const QString &path, const QString &filter) override;
    int showMessage(const QString &title, const QString &text, const QString &buttons, const QString &icon) override;
    IDocument *currentDocument() override;
    QSize mainWindowSize() override;
    void showDialog(const QString &qmlName, const QString &pageData, const QSize &size) override;
    QString waitDialogResult(const QString &qmlName) override;

    // Where chooseProfileFile asks (parent, save, caption, path, filter); none: a file dialog.
    using FileProvider = std::function<QString(QWidget *, bool, const QString &, const QString &, const QString &)>;
    static void setFileProvider(FileProvider provider);

private:
    CKVMainWindow *m_window;
};
