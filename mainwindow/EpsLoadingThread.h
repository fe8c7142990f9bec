#pragma once

#include <QString>
#include <QThread>

class CKVMainWindow;

// Rasterises the EPS file of the open under way with the settings of the EPS
// dialog, by running the window's openEpsFile on its own thread.
class EpsLoadingThread : public QThread
{
    Q_OBJECT

public:
    EpsLoadingThread(const QString &width, const QString &height, const QString &resolution, int model,
                     int antiAliasing, CKVMainWindow *window);
    // Asks the load to stop and waits for it.
    ~EpsLoadingThread() override;

protected:
    void run() override;

private:
    QString m_width;
    QString m_height;
    QString m_resolution;
    int m_model;
    int m_antiAliasing;
    CKVMainWindow *m_window;
};
