#pragma once

// The fake back end of the test process, a settings store over private folders
// whose back end it is, and seconds of 20 ms for the upload's inactivity limit.

#include "FakeBackend.h"
#include "tst_settingfixture.h"

#include "net/http/HttpItem.h"

#include <QFile>

#include <memory>

namespace webtest {

// The usage upload's address.
inline const QByteArray kClientLog("/api/v1/log/clientlog");

// Request seconds last secondMs: whole ones, so that no answer a loaded
// machine is slow to give runs into a time-out, unless a test waits for one.
class WebFixture
{
public:
    explicit WebFixture(int secondMs = 1000)
        : m_saved(qgetenv("VMC_BACKEND_URL"))
    {
        qputenv("VMC_BACKEND_URL", server.baseUrl().toUtf8());
        CHttpItem::setSecondLength(secondMs);
        store = std::make_unique<settingtest::StoreFixture>();
        store->store();
    }
    ~WebFixture()
    {
        store.reset();
        CHttpItem::setSecondLength(1000);
        qputenv("VMC_BACKEND_URL", m_saved);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    vmctest::FakeBackend server;

private:
    QByteArray m_saved;

public:
    std::unique_ptr<settingtest::StoreFixture> store;
};

} // namespace webtest
