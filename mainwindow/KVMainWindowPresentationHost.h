#pragma once

#include "media/PresentationHost.h"

class CKVMainWindow;

// The window's side of the page show: its pages, progress page and message box.
class CKVMainWindowPresentationHost : public IPresentationHost
{
public:
    explicit CKVMainWindowPresentationHost(CKVMainWindow *window) : m_window(window) {}

    QWidget *showParent() override;
    void openPage(const QString &qmlName) override;
    void closePage(const QString &qmlName) override;
    void showProgress(int kind, std::function<void()> cancel) override;
    void reportProgress(int percent) override;
    void progressFinished() override;
    void showWarning(const QString &title, const QString &text) override;

private:
    CKVMainWindow *m_window;
};
