#pragma once

#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

class QWidget;

// The start-up thread: the update check and the automatic login by the stored
// token. Both come with the network client; until then the thread only ends.
//
// Seam `CStartUpThread`, for Network client II: no update check and no automatic login: the thread
// only ends.
class CStartUpThread : public QThread
{
    Q_OBJECT

public:
    explicit CStartUpThread(QObject *parent = nullptr);

    void setMainWindow(QWidget *window);

protected:
    void run() override;

private:
    QMutex m_mutex;
    QWaitCondition m_windowSet;
    QPointer<QWidget> m_window;
};
