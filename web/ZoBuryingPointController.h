#pragma once

#include <QObject>
#include <QThread>

// The usage-event logger with its upload thread. Events and their upload come
// with the web services front; until then the thread runs idle and nothing is
// recorded or sent.
//
// Seam `CZoBuryingPointController`, for Web services I: its thread runs idle, nothing is
// recorded or sent.
class CZoBuryingPointController : public QObject
{
    Q_OBJECT

public:
    // Creates the logger and starts its thread on the first call (again after
    // ReleaseInstance).
    static CZoBuryingPointController *GetInstance();
    // Only the logger that exists, never a new one.
    static CZoBuryingPointController *existingInstance();
    static void ReleaseInstance();

    // Ends the thread and waits for it.
    void stopThread();
    bool isThreadRunning() const;

private:
    CZoBuryingPointController();
    ~CZoBuryingPointController() override;

    QThread m_thread;
};
