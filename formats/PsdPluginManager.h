#pragma once

#include <QObject>

class CKVMainWindow;

// Front of the Photoshop filter and export plug-in host. Hosting comes with the
// plug-in support; no plug-in is loaded yet.
class CPsdPluginManager : public QObject
{
    Q_OBJECT

public:
    explicit CPsdPluginManager(CKVMainWindow *window);
    CKVMainWindow *mainWindow() const { return m_window; }

private:
    CKVMainWindow *m_window;
};
