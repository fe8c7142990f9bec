/*
 * Turns the start-up thread's results into settings, a log-on callback or a message box. The
 * notice registers itself as the thread's host when built and withdraws when destroyed, so results
 * reach it only in between.
 */
#include "app/StartUpNotice.h"

#include "app/AppWindowHost.h"
#include "net/update/StartUpThread.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "vpfront/ProgramHost.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

CStartUpNotice::CStartUpNotice(CKVAppSetting *setting, LoggedOn loggedOn, Window window)
    : m_setting(setting)
    , m_loggedOn(std::move(loggedOn))
    , m_window(std::move(window))
{
    CStartUpThread::setHost(this);
}

CStartUpNotice::~CStartUpNotice()
{
    // A host registered later by someone else stays in place.
    if (CStartUpThread::host() == this)
        CStartUpThread::setHost(nullptr);
}

void CStartUpNotice::applyAutoLogin(const AutoLoginProfile &profile)
{
    // Without a settings store the whole log-on is dropped, the callback included.
    if (!m_setting)
        return;
    if (profile.hasAvatar)
        m_setting->setUserAvatar(profile.avatar);
    if (profile.hasName)
        m_setting->setUserName(profile.name);
    if (profile.hasAccount)
        m_setting->setAccountNo(profile.account);
    if (profile.hasRegisterTime)
        m_setting->setRegisterTime(profile.registerTime);
    if (profile.hasUserId)
        m_setting->setUserId(profile.userId);
    writeLog(QStringLiteral("[autoLogin] the stored token is good: logged on"));
    // Set after the profile fields, and before the callback, so the callback finds the settings
    // filled in.
    m_setting->setUserLogon(true);
    if (m_loggedOn)
        m_loggedOn(profile);
}

void CStartUpNotice::refuseAutoLogin(int code)
{
    writeLog(QStringLiteral("[autoLogin] the back end refused the stored token (code %1): logged off").arg(code));
    if (m_setting)
        m_setting->setUserLogon(false);
}

void CStartUpNotice::offerNewerVersion(const QString &version)
{
    IAppWindowHost *window = m_window ? m_window() : nullptr;
    // An offer that arrives before the window exists does not use up the single telling.
    if (m_offerTold || !window || !window->windowWidget())
        return;
    m_offerTold = true;
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QString title = translator->getString(QStringLiteral("IDS_MSGBOX_INFO_TITLE"), QString());
    const QString text = translator->getString(QStringLiteral("IDS_MSG_UPDATE_BY_PACKAGE_MANAGER"),
                                               QStringLiteral("Version %1 is available. Updates come through your "
                                                              "system's package manager."))
                             .arg(version);
    // The box waits for the event loop, and the window may go meanwhile: the pointer turns null
    // with the widget, and the host is asked for again.
    QPointer<QWidget> widget = window->windowWidget();
    QTimer::singleShot(0, &m_context, [this, widget, title, text] {
        IAppWindowHost *current = m_window ? m_window() : nullptr;
        if (widget && current && current->programHost())
            current->programHost()->showMsgBox(title, text, 1, 4);
    });
}
