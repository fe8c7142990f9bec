#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the page show needs of the main window: a parent for its window, the
// settings and export pages, and, while a recorded show is exported, the
// progress page and the message box.
class IPresentationHost
{
public:
    virtual ~IPresentationHost() = default;
    virtual QWidget *showParent() = 0;
    // Opens a page modal, on top, over the whole window.
    virtual void openPage(const QString &qmlName) = 0;
    virtual void closePage(const QString &qmlName) = 0;
    // The progress page of `kind` (1: the video export); `cancel` is what its
    // Cancel button calls while it is open.
    virtual void showProgress(int kind, std::function<void()> cancel) = 0;
    virtual void reportProgress(int percent) = 0;
    // Closes the progress page when it is open.
    virtual void progressFinished() = 0;
    // A message box with "OK" and the warning icon.
    virtual void showWarning(const QString &title, const QString &text) = 0;
};
