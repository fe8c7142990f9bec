#pragma once

#include <QObject>

class IKVMainWindow;

// Front of the Photoshop filter and export plug-in host. Hosting comes with the
// plug-in support; no plug-in is loaded yet.
//
// Seam `CPsdPluginManager`, for file formats: no plug-in is loaded.
class CPsdPluginManager : public QObject
{
    Q_OBJECT

public:
    explicit CPsdPluginManager(IKVMainWindow *window);
    IKVMainWindow *mainWindow() const { return m_window; }

private:
    IKVMainWindow *m_window;
};
