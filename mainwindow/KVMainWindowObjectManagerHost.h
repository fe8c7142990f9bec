#pragma once

#include "document/ObjectManagerHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of the operations on several selected objects; a child of
// the window.
class CKVMainWindowObjectManagerHost : public QObject, public IObjectManagerHost
{
public:
    explicit CKVMainWindowObjectManagerHost(CKVMainWindow *window);

    IKvPage *currentPage() override;

private:
    CKVMainWindow *m_window;
};
