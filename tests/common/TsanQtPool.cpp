// The wrapper of work handed to a thread pool (TsanQtSync.cpp), built without
// the tool's instrumentation: a pool thread reads and frees the wrapper, which
// the starting thread made, before the wrapper's own acquire can order that.
// The work itself is instrumented code of its own, entered after the acquire.
#include <sanitizer/tsan_interface.h>

#include <functional>

extern char g_tsanPoolStarts;
extern char g_tsanPoolDone;

namespace {

struct HandedOver
{
    std::function<void()> work;

    void operator()() const
    {
        __tsan_acquire(&g_tsanPoolStarts);
        work();
        __tsan_release(&g_tsanPoolDone);
    }
};

} // namespace

std::function<void()> vmcTsanHandedOver(std::function<void()> work)
{
    return HandedOver{std::move(work)};
}
