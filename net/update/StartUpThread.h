#pragma once

#include "net/update/ReplyWait.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <functional>

class IStartUpHost;
class QWidget;
struct AutoLoginProfile;

// The start-up thread, made and started once by the main window: the update
// check (when the update prompt is "y"), then the automatic login with the
// stored token. It reads the settings it needs when it is made, on the GUI
// thread, and hands every result to the GUI thread's host queued. Each wait
// ends after 45 "seconds" of silence (CHttpItem::secondLength), or at once
// when stop is asked (at the program's exit, or when the window goes).
class CStartUpThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int kInactivitySeconds = 45;

    explicit CStartUpThread(QObject *parent = nullptr);
    ~CStartUpThread() override;

    void setMainWindow(QWidget *window);
    // From any thread: ends the waits; the thread then finishes.
    void stop();

    // The process's host of the results; null drops them.
    static void setHost(IStartUpHost *host);
    static IStartUpHost *host();

    void autoLogin();
    // The automatic login's answer as the thread reads it (public for fuzzing).
    // NotAnAnswer changes nothing; problem says why it was not accepted.
    enum class Reply { NotAnAnswer, Accepted, Refused };
    static Reply readAutoLoginReply(const QByteArray &body, AutoLoginProfile *profile, int *code, QString *problem);

protected:
    void run() override;

private:
    // Runs f with the host on the GUI thread, after what was posted before.
    static void toHost(std::function<void(IStartUpHost *)> f);

    QString m_updatePrompt;
    QString m_autoLogin;
    QString m_token;
    QString m_backEnd;
    QString m_upgradeUrl;

    QMutex m_mutex;
    QWaitCondition m_windowSet;
    bool m_hasWindow = false;
    CStopSignal m_stop;
};
