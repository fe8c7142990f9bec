#include "framework/BlockEngine.h"

#include <atomic>

namespace {

std::atomic<IBlockEngineDriver *> g_driver{nullptr};

} // namespace

void RegisterBlockEngineDriver(IBlockEngineDriver *driver)
{
    g_driver.store(driver);
}

IBlockEngineDriver *GetBlockEngineDriver()
{
    return g_driver.load();
}
