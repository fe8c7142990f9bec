#pragma once

#include "ui/DialogWindow.h"

class CKVMainWindow;

// The window's side of the dialog host: what a page needs from the window's
// subsystems when it opens, is shown and closes.
class CKVMainWindowDialogWindow : public IDialogWindow
{
public:
    explicit CKVMainWindowDialogWindow(CKVMainWindow *window);

    void preparePage(const QString &qmlName, QQuickWidget *view) override;
    void pageShown(const QString &qmlName, const QString &callerData) override;
    void pageClosed(const QString &qmlName, bool wasOpen) override;
    void setShortcutsEnabled(bool enabled) override;
    bool realTimeAiRunning() override;
    void doPerspectiveWarp(int mode) override;

private:
    CKVMainWindow *m_window;
};
