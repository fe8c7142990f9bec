#pragma once

// An application instance over a private settings store; the instance goes
// first, as at the end of a run. A test may hand in the network controller.

#include "tst_settingfixture.h"

#include "app/KVAppInstance.h"

namespace settingtest {

class InstanceFixture : public StoreFixture
{
public:
    ~InstanceFixture()
    {
        CKVAppInstance::ReleaseInstance();
        CKVAppInstance::setMainControllerFactory(nullptr);
    }

    CKVAppInstance *start()
    {
        store();
        CKVAppInstance *instance = CKVAppInstance::GetInstance();
        instance->init();
        return instance;
    }
    QString transferFile() const { return dataDir() + QStringLiteral("transfer.ini"); }
};

} // namespace settingtest
