#pragma once

#include <QObject>

class QWidget;

// Front of the Photoshop filter and export plug-in host. Hosting comes with the
// plug-in support; no plug-in is loaded yet.
//
// Seam `CPsdPluginManager`, for Photoshop plug-in host and plug-in menus: no plug-in is loaded.
class CPsdPluginManager : public QObject
{
    Q_OBJECT

public:
    explicit CPsdPluginManager(QWidget *window);
    QWidget *mainWindow() const { return m_window; }

private:
    QWidget *m_window;
};
