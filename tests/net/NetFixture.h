#pragma once

// A settings store over private folders, the fake back end, and request
// time-outs whose seconds last a few milliseconds.

#include "FakeBackend.h"
#include "tst_settingfixture.h"

#include "net/http/HttpItem.h"

#include <QMetaType>

namespace nettest {

inline QByteArray iniWith(const QByteArray &extra)
{
    QByteArray ini = settingtest::standardIni();
    return ini.replace("[transfer]\n", extra + "[transfer]\n");
}

class NetFixture : public settingtest::StoreFixture
{
public:
    explicit NetFixture(const QByteArray &ini = settingtest::standardIni(), int secondMs = 50)
        : settingtest::StoreFixture(ini)
    {
        CHttpItem::setSecondLength(secondMs);
        store();
    }
    ~NetFixture() { CHttpItem::setSecondLength(1000); }

    vmctest::FakeBackend server;
};

} // namespace nettest
