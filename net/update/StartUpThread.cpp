/*
 * Does the start-up work on a thread of its own: an update check, then a login with the stored
 * token, with the results posted to the registered host on the GUI thread. run() first waits for
 * setMainWindow and does neither job when no window was set. One CStopSignal ends both network
 * waits, and stop() also wakes the wait for the window.
 */
#include "net/update/StartUpThread.h"

#include "net/http/HttpItem.h"
#include "net/update/StartUpHost.h"
#include "net/update/UpgradeBusiness.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QWidget>

#include <atomic>
#include <memory>

namespace {

// Atomic, since it may be set on one thread and read on another. The host is not owned here.
std::atomic<IStartUpHost *> g_host{nullptr};

} // namespace

CStartUpThread::CStartUpThread(QObject *parent)
    : QThread(parent)
{
    // Read here, on the GUI thread, which owns the settings store.
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    m_updatePrompt = setting->getUpdatePrompt();
    m_autoLogin = setting->getAutoLogin();
    m_token = setting->getUserRealToken();
    m_backEnd = setting->getBackEndUrl();
    m_upgradeUrl = setting->getUpgradeUrl();
    if (QCoreApplication *app = QCoreApplication::instance()) {
        // A stalled back end does not hold the program's exit.
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            stop();
            // Limited to five seconds at exit; the destructor waits without a limit, because a
            // QThread must not be destroyed while it runs.
            wait(5000);
        });
    }
}

CStartUpThread::~CStartUpThread()
{
    stop();
    wait();
}

void CStartUpThread::setMainWindow(QWidget *window)
{
    // Nothing is waited for once the window has gone.
    if (window)
        connect(window, &QObject::destroyed, this, [this] { stop(); }, Qt::DirectConnection);
    // The flag changes under the mutex run() waits with: a window set before the wait is seen in
    // m_hasWindow, one set during it wakes the thread.
    QMutexLocker lock(&m_mutex);
    m_hasWindow = window != nullptr;
    m_windowSet.wakeAll();
}

void CStartUpThread::stop()
{
    // The signal is set before the wake. run() checks it with m_mutex held, so it either sees the
    // stop or is already waiting when wakeAll() comes.
    m_stop.stop();
    {
        QMutexLocker lock(&m_mutex);
        m_windowSet.wakeAll();
    }
}

void CStartUpThread::setHost(IStartUpHost *host)
{
    g_host = host;
}

IStartUpHost *CStartUpThread::host()
{
    return g_host;
}

void CStartUpThread::toHost(std::function<void(IStartUpHost *)> f)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The host is looked up when the posted call runs, not when it is posted, so a host cleared in
    // between gets nothing.
    QMetaObject::invokeMethod(
        app,
        [f = std::move(f)] {
            if (IStartUpHost *h = host())
                f(h);
        },
        Qt::QueuedConnection);
}

void CStartUpThread::run()
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_hasWindow && !m_stop.isStopped())
            m_windowSet.wait(&m_mutex, 1000);
        if (!m_hasWindow)
            return;
    }
    if (m_updatePrompt == QLatin1String("y")) {
        upgradeBusinessImp::getInstance()->checkUpgradeInfo(m_upgradeUrl, &m_stop, [](const QString &version) {
            toHost([version](IStartUpHost *h) { h->offerNewerVersion(version); });
        });
    }
    // A stop during the update check also skips the login.
    if (!m_stop.isStopped())
        autoLogin();
}

// Checks in stages: valid JSON, a numeric code, code 0, a data object. The first stage that fails
// sets problem and returns. *code is written as soon as it is read, *profile only on Accepted and
// then as a whole.
CStartUpThread::Reply CStartUpThread::readAutoLoginReply(const QByteArray &body, AutoLoginProfile *profile, int *code,
                                                         QString *problem)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        *problem = QStringLiteral("[autoLogin]json error:") + error.errorString();
        return Reply::NotAnAnswer;
    }
    const QJsonValue number = doc.object().value(QStringLiteral("code"));
    if (!doc.isObject() || !number.isDouble()) {
        *problem = QStringLiteral("[autoLogin] the answer holds no code");
        return Reply::NotAnAnswer;
    }
    // A code that is not a whole number refuses as -1.
    *code = number.toDouble() == 0 ? 0 : number.toInt(-1);
    // So 0 goes on, 12 is refused as 12, and 0.5 is refused as -1.
    if (*code != 0) {
        *problem = QStringLiteral("code error:") + QString::number(*code);
        return Reply::Refused;
    }
    const QJsonValue data = doc.object().value(QStringLiteral("data"));
    if (!data.isObject()) {
        *problem = QStringLiteral("[autoLogin] the answer holds no user");
        return Reply::NotAnAnswer;
    }
    const QJsonObject user = data.toObject();
    AutoLoginProfile p;
    // The flag tells an empty text from a missing one: "" sets it, while a number or an absent key
    // leaves the flag false and the field empty.
    const auto text = [&user](const char *key, bool &has, QString &field) {
        const QJsonValue v = user.value(QLatin1String(key));
        if ((has = v.isString()))
            field = v.toString();
    };
    text("headimgurl", p.hasAvatar, p.avatar);
    text("nickName", p.hasName, p.name);
    text("account", p.hasAccount, p.account);
    text("createTime", p.hasRegisterTime, p.registerTime);
    const QJsonValue id = user.value(QStringLiteral("userId"));
    // A whole number in range is taken as it is; otherwise the clamped, truncated value is used:
    // 7.9 gives 7 and 3000000000 gives 2147483647. Without the clamp the cast to int would be
    // undefined for such large values.
    if ((p.hasUserId = id.isDouble()))
        p.userId = id.toInt(int(qBound(-2147483648.0, id.toDouble(), 2147483647.0)));
    *profile = p;
    return Reply::Accepted;
}

void CStartUpThread::autoLogin()
{
    // Only "n" turns the login off; another value, even an empty one, lets it go on if there is a
    // token.
    if (m_autoLogin == QLatin1String("n") || m_token.isEmpty())
        return;
    QNetworkAccessManager manager;
    QUrl url(m_backEnd + QStringLiteral("/api/v1/pc/getUserInfo"), QUrl::TolerantMode);
    QUrlQuery query(url);
    // Encoded beforehand, because QUrlQuery leaves a "+" as it is, and servers commonly read that
    // as a space.
    query.addQueryItem(QStringLiteral("token"), QString::fromLatin1(QUrl::toPercentEncoding(m_token)));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Declared after the manager, so the reply is deleted first. Both belong to this thread, as
    // CReplyWait needs.
    std::unique_ptr<QNetworkReply> reply(manager.post(request, QByteArray("{}")));
    const CReplyWait::Result waited = CReplyWait::wait(reply.get(), kInactivitySeconds * CHttpItem::secondLength(), &m_stop);
    if (waited != CReplyWait::Finished) {
        writeLog(waited == CReplyWait::TimedOut ? QStringLiteral("[autoLogin] no answer, given up")
                                                : QStringLiteral("[autoLogin] stopped"));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        // An error page is no answer, whatever it holds.
        writeLog(QStringLiteral("[autoLogin] network error: ") + reply->errorString());
        return;
    }
    AutoLoginProfile profile;
    QString problem;
    int code = 0;
    const Reply read = readAutoLoginReply(reply->readAll(), &profile, &code, &problem);
    if (!problem.isEmpty())
        writeLog(problem);
    // NotAnAnswer is logged but reaches no host, so a garbled answer does not count as a refused
    // token.
    if (read == Reply::Accepted)
        toHost([profile](IStartUpHost *h) { h->applyAutoLogin(profile); });
    else if (read == Reply::Refused)
        toHost([code](IStartUpHost *h) { h->refuseAutoLogin(code); });
}
