#pragma once

#include "imaging/ColorSpaceHost.h"

#include <QObject>

#include <functional>

class CKVMainWindow;

// The window's side of the colour-space controller; a child of the window.
class CKVMainWindowColorSpaceHost : public QObject, public IColorSpaceHost
{
public:
    explicit CKVMainWindowColorSpaceHost(CKVMainWindow *window);

    IDocument *currentDocument() override;
    QByteArray defaultIccProfile(bool cmyk) override;
    void recordDocColorSpace(int space) override;
    void markDocumentRow(IDocument *document) override;
    bool frameworkStarted() override;
    QString translate(const QString &key, const QString &defaultText) override;
    QString appSaveDir() override;
    QString chooseOpenFile(const QString &title, const QString &folder, const QString &filter) override;

    // Where chooseOpenFile asks (parent, title, folder, filter); none: a file dialog.
    using FileProvider = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    static void setFileProvider(FileProvider provider);

private:
    CKVMainWindow *m_window;
};
