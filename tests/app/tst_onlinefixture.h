#pragma once

// An application instance whose back end is the fake one of the test process.

#include "FakeBackend.h"
#include "tst_instancefixture.h"

#include "net/http/HttpItem.h"

namespace settingtest {

class OnlineFixture
{
public:
    OnlineFixture()
        : m_saved(qgetenv("VMC_BACKEND_URL"))
    {
        qputenv("VMC_BACKEND_URL", server.baseUrl().toUtf8());
        CHttpItem::setSecondLength(50);
    }
    ~OnlineFixture()
    {
        CHttpItem::setSecondLength(1000);
        qputenv("VMC_BACKEND_URL", m_saved);
    }

    vmctest::FakeBackend server;

private:
    QByteArray m_saved;

public:
    // After the server: the instance goes first at the end.
    InstanceFixture instance;
};

} // namespace settingtest
