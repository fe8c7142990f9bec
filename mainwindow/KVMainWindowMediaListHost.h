#pragma once

#include "materials/LocalMediaListHost.h"

class CKVMainWindow;

// The window's side of the local sound and video lists.
class CKVMainWindowMediaListHost : public ILocalMediaListHost
{
public:
    explicit CKVMainWindowMediaListHost(CKVMainWindow *window) : m_window(window) {}

    void setLocalFolder(const QString &folder) override;
    void resetBrowsePosition() override {}

private:
    CKVMainWindow *m_window;
};
