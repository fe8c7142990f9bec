/*
 * Declares the adapter through which partner pages reach the main window, so that they depend on
 * the IPartnerPagesHost interface and not on the window class.
 */
#pragma once

#include "web/dialogs/PartnerPagesHost.h"

class CKVMainWindow;

// The window's side of the partner platform's windows.
class CKVMainWindowPartnerHost : public IPartnerPagesHost
{
public:
    explicit CKVMainWindowPartnerHost(CKVMainWindow *window)
        : m_window(window)
    {
    }

    QWidget *window() override;
    QRect windowGeometry() override;
    int mainPageIndex() override;
    bool hasVisibleDialog() override;
    void raiseVisibleDialogs() override;
    QString selectedObjectId() override;
    void saveOriginalImageData(const QString &imageType) override;
    void queueDownload(const QString &target, const QString &url, const QVariantMap &params) override;
    QString dataPath() override;

private:
    // Not owned; it must be non-null and outlive this host.
    CKVMainWindow *m_window;
};
