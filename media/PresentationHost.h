#pragma once

#include <QString>

#include <functional>

// What the page-show window needs of the main window while a recorded show is
// exported: its progress page and message box.
class IPresentationHost
{
public:
    virtual ~IPresentationHost() = default;
    // The progress page of `kind` (1: the video export); `cancel` is what its
    // Cancel button calls while it is open.
    virtual void showProgress(int kind, std::function<void()> cancel) = 0;
    virtual void reportProgress(int percent) = 0;
    // Closes the progress page when it is open.
    virtual void progressFinished() = 0;
    // A message box with "OK" and the warning icon.
    virtual void showWarning(const QString &title, const QString &text) = 0;
};
