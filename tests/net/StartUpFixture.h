#pragma once

// The start-up thread's surroundings in a test: the fake back end of the test
// process, a settings store over private folders that uses it, a host that
// records what reaches the GUI thread, and the update query's offer.

#include "FakeBackend.h"
#include "tst_settingfixture.h"

#include "net/http/HttpItem.h"
#include "net/update/StartUpHost.h"
#include "net/update/StartUpThread.h"
#include "net/update/UpgradeBusiness.h"
#include "util/KVAppSetting.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <memory>

namespace starttest {

inline const QByteArray kUpgrade("/upgradePackage/upgrade");
inline const QByteArray kUserInfo("/api/v1/pc/getUserInfo");

// The store has a token, automatic login on and the update prompt given;
// request seconds last secondMs (whole ones unless a test waits for a time-out).
class StartUpFixture
{
public:
    explicit StartUpFixture(const QString &updatePrompt = QStringLiteral("n"), int secondMs = 1000)
        : m_saved(qgetenv("VMC_BACKEND_URL"))
    {
        qputenv("VMC_BACKEND_URL", server.baseUrl().toUtf8());
        CHttpItem::setSecondLength(secondMs);
        store = std::make_unique<settingtest::StoreFixture>();
        CKVAppSetting *s = store->store();
        s->setUserToken(QStringLiteral("tok en&1"));
        s->setAutoLogin(QStringLiteral("y"));
        s->setUpdatePrompt(updatePrompt);
        upgradeBusinessImp::getInstance()->setCurrentVersion(QStringLiteral("3.0.1.240722"));
    }
    ~StartUpFixture()
    {
        store.reset();
        upgradeBusinessImp::getInstance()->setCurrentVersion(QString());
        CHttpItem::setSecondLength(1000);
        qputenv("VMC_BACKEND_URL", m_saved);
    }

    vmctest::FakeBackend server;

private:
    QByteArray m_saved;

public:
    std::unique_ptr<settingtest::StoreFixture> store;
};

// Records what the start-up thread hands over, and on which thread.
class RecordingHost : public IStartUpHost
{
public:
    RecordingHost() { CStartUpThread::setHost(this); }
    ~RecordingHost() override { CStartUpThread::setHost(nullptr); }

    void applyAutoLogin(const AutoLoginProfile &p) override
    {
        record(QStringLiteral("login"));
        profile = p;
    }
    void refuseAutoLogin(int code) override { record(QStringLiteral("refused %1").arg(code)); }
    void offerNewerVersion(const QString &version) override { record(QStringLiteral("offer ") + version); }

    QStringList calls;
    AutoLoginProfile profile;
    bool onGuiThread = true;

private:
    void record(const QString &call)
    {
        calls << call;
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
    }
};

// The update query's answer offering version.
inline vmctest::FakeAnswer offer(const QString &version, int code = 0)
{
    return vmctest::FakeAnswer::json(
        QJsonDocument(QJsonObject{{QStringLiteral("code"), code},
                                  {QStringLiteral("data"),
                                   QJsonObject{{QStringLiteral("versionNum"), version},
                                               {QStringLiteral("url"), QStringLiteral("https://dl.test/setup.bin")}}}})
            .toJson(QJsonDocument::Compact));
}

} // namespace starttest
