/*
 * Keeps the process-wide driver pointer and callbacks through which callers reach a block engine
 * without depending on its code. Registering again replaces the earlier pointer, and null clears
 * it. Until a callback is registered, the settle and hand-over calls do nothing.
 */
#include "framework/BlockEngine.h"

#include <atomic>

namespace {

std::atomic<IBlockEngineDriver *> g_driver{nullptr};
void (*g_settler)() = nullptr;
void (*g_handOver)() = nullptr;
void (*g_handOverOf)(const QString &, bool) = nullptr;
void (*g_moveSettler)(CKVRootObject *) = nullptr;

} // namespace

void RegisterBlockEngineDriver(IBlockEngineDriver *driver)
{
    g_driver.store(driver);
}

IBlockEngineDriver *GetBlockEngineDriver()
{
    return g_driver.load();
}

void RegisterProgramValueSettler(void (*settler)())
{
    g_settler = settler;
}

void SettleProgramValues()
{
    if (g_settler)
        g_settler();
}

void RegisterProgramValueHandOver(void (*handOver)())
{
    g_handOver = handOver;
}

void HandOverProgramValues()
{
    if (g_handOver)
        g_handOver();
}

void RegisterProgramValueHandOverOf(void (*handOver)(const QString &owner, bool going))
{
    g_handOverOf = handOver;
}

void HandOverProgramValuesOf(const QString &owner, bool going)
{
    // Without a per-owner callback the general one runs instead, handing over without regard to
    // `owner` or `going`.
    if (g_handOverOf)
        g_handOverOf(owner, going);
    else
        HandOverProgramValues();
}

void RegisterProgramMoveSettler(void (*settler)(CKVRootObject *))
{
    g_moveSettler = settler;
}

void SettleProgramMoves(CKVRootObject *object)
{
    if (g_moveSettler)
        g_moveSettler(object);
}
