// The window's side of the operations on several selected objects.
#include "mainwindow/KVMainWindowObjectManagerHost.h"

#include "mainwindow/KVMainWindow.h"

CKVMainWindowObjectManagerHost::CKVMainWindowObjectManagerHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

IKvPage *CKVMainWindowObjectManagerHost::currentPage()
{
    return m_window->getCurrentPage();
}
