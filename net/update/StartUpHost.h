#pragma once

#include <QString>

// The profile fields an automatic login read from the back end; each is set
// only when the answer held it with the right type.
struct AutoLoginProfile
{
    bool hasAvatar = false, hasName = false, hasAccount = false, hasRegisterTime = false, hasUserId = false;
    QString avatar;       // "headimgurl"
    QString name;         // "nickName"
    QString account;      // "account"
    QString registerTime; // "createTime"
    int userId = 0;       // "userId"
};

// Who takes the start-up thread's results on the GUI thread: the thread hands
// each one over queued, never touching the settings store itself. The
// application instance registers one for the process
// (CStartUpThread::setHost); without one the results are dropped.
class IStartUpHost
{
public:
    // The stored token is good: the profile goes to the settings store and
    // the user is logged on.
    virtual void applyAutoLogin(const AutoLoginProfile &profile) = 0;
    // The back end refused the stored token (its code, e.g. 12).
    virtual void refuseAutoLogin(int code) = 0;
    // A newer version is offered. Nothing is fetched or run: updates come
    // through the system's package manager, which the user is told once.
    virtual void offerNewerVersion(const QString &version) = 0;

protected:
    virtual ~IStartUpHost() = default;
};
