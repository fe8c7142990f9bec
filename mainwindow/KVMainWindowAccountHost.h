/*
 * Declares the window-backed host through which the account code reaches the window. It keeps a
 * plain pointer that it neither owns nor tests, so the window must exist for as long as the host
 * is used.
 */
#pragma once

#include "web/AccountShareHost.h"

class CKVMainWindow;

// The window's side of the account, sharing and cloud-print commands.
class CKVMainWindowAccountHost : public IAccountShareHost
{
public:
    explicit CKVMainWindowAccountHost(CKVMainWindow *window)
        : m_window(window)
    {
    }

    QString dataPath() override;
    CHttpApi *restClient() override;
    bool hasDocument() override;
    QImage renderCurrentPage() override;
    QImage readEpsPicture(const QString &path) override;
    bool isRawImageFile(const QString &path) override;
    QString lastBatchImage() override;
    void showDialog(const QString &qmlName, const QString &pageData, bool modal) override;
    QWidget *createSocialLoginDialog(const QString &url, const QString &title) override;

private:
    CKVMainWindow *m_window;
};
