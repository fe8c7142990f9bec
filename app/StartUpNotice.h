#pragma once

#include "net/update/StartUpHost.h"

#include <QObject>

#include <functional>

class CKVAppSetting;
class IAppWindowHost;

// What the process does with the start-up thread's results, on the GUI
// thread: a good stored token fills the user's profile in the settings store
// and logs on; a refused one logs off; an offer of a newer version is told
// once, in the main window's message box: the system's package manager
// brings updates, nothing is fetched or run here.
class CStartUpNotice : public IStartUpHost
{
public:
    using LoggedOn = std::function<void(const AutoLoginProfile &)>;
    using Window = std::function<IAppWindowHost *()>;

    CStartUpNotice(CKVAppSetting *setting, LoggedOn loggedOn, Window window);
    ~CStartUpNotice() override;

    void applyAutoLogin(const AutoLoginProfile &profile) override;
    void refuseAutoLogin(int code) override;
    void offerNewerVersion(const QString &version) override;

private:
    CKVAppSetting *m_setting;
    LoggedOn m_loggedOn;
    Window m_window;
    bool m_offerTold = false;
    QObject m_context; // the queued box dies with the notice
};
