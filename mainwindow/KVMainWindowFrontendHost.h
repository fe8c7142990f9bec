/*
 * Declares the window-side implementation of the interface that the front-end web pages call back
 * through. It holds nothing but a borrowed window pointer, so it must not be used after that
 * window is destroyed.
 */
#pragma once

#include "web/dialogs/FrontendPages.h"

class CKVMainWindow;

// The window's side of the front-end controller's web pages.
class CKVMainWindowFrontendHost : public IFrontendPagesHost
{
public:
    explicit CKVMainWindowFrontendHost(CKVMainWindow *window)
        : m_window(window)
    {
    }

    QWidget *mainWindow() override;
    bool loginGate() override;
    void showLoginPage() override;
    void setShortcutsEnabled(bool enabled) override;
    void showRealTimeAIWindows(bool show) override;
    void setWebKeyLock(bool locked) override;
    QString materialType() override;
    QString activityAddress() override;
    void reshowLoginPage() override;

private:
    CKVMainWindow *m_window;
};
