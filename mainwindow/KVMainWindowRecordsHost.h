#pragma once

#include "util/WindowRecordsHost.h"

#include <memory>

class CKVMainWindow;
class CKVMainWindowPrivate;
class CWindowRecordsController;

// The window's side of its records: owns the record writer and notes a
// resized work area. Made with the window's private part, which holds both.
class CKVMainWindowRecordsHost : public IWindowRecordsHost
{
public:
    CKVMainWindowRecordsHost(CKVMainWindow *window, CKVMainWindowPrivate &priv);
    CKVMainWindowRecordsHost(const CKVMainWindowRecordsHost &) = delete;
    CKVMainWindowRecordsHost &operator=(const CKVMainWindowRecordsHost &) = delete;
    ~CKVMainWindowRecordsHost();

    // Builds the window's records controller with this host and repeats the
    // controller's change signals as the window's own.
    std::unique_ptr<CWindowRecordsController> makeController();

    QObject *recordWriterParent() override;
    void markWorkAreaResized() override;

private:
    CKVMainWindow *m_window;
    CKVMainWindowPrivate &d;
};
