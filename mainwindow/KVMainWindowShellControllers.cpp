// Makes the window's undo, start-up and event-filter controllers, each with
// the window's side of its host.

#include "mainwindow/KVMainWindowPrivate.h"

#include "mainwindow/KVMainWindowEventHost.h"
#include "mainwindow/KVMainWindowStartupHost.h"
#include "mainwindow/KVMainWindowUndoHost.h"

void createShellControllers(CKVMainWindow *window, CKVMainWindowPrivate &d)
{
    d.shellControllers.undo = CKVMainWindowUndoHost::attach(window);
    d.shellControllers.startup = CKVMainWindowStartupHost::attach(window);
    d.shellControllers.events = CKVMainWindowEventHost::attach(window);
}
