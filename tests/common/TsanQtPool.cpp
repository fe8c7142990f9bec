// The wrapper of work handed to a thread pool (TsanQtSync.cpp), built without
// the tool's instrumentation: a pool thread reads and frees the wrapper, which
// the starting thread made, before the wrapper's own acquire can order that.
// The work itself is instrumented code of its own, entered after the acquire.
#include <sanitizer/tsan_interface.h>

#include <functional>

extern char g_tsanPoolStarts;
extern char g_tsanPoolDone;
void vmcTsanPoolWorkBegins();
void vmcTsanPoolWorkEnds();

namespace {

// The work, and what it holds, ends inside the wrapper: Qt destroys the
// runnable only after the wrapper's end, where the pool thread is Qt's again
// (a runnable of QRunnable::create runs once).
struct HandedOver
{
    mutable std::function<void()> work;

    void operator()() const
    {
        __tsan_acquire(&g_tsanPoolStarts);
        vmcTsanPoolWorkBegins();
        {
            const std::function<void()> run = std::move(work);
            work = nullptr;
            if (run)
                run();
        }
        __tsan_release(&g_tsanPoolDone);
        vmcTsanPoolWorkEnds();
    }
};

} // namespace

std::function<void()> vmcTsanHandedOver(std::function<void()> work)
{
    return HandedOver{std::move(work)};
}
