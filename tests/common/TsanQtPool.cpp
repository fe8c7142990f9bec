// The wrapper of every runnable handed to a thread pool (TsanQtSync.cpp),
// built without the tool's instrumentation: a pool thread reads the wrapper,
// which the starting thread made, and Qt frees it, inside Qt, where the tool
// sees only the free (ordered after the making by the wrapper's acquire). The
// work itself (our runnables, QtConcurrent's, a function's) is entered after
// the acquire, and it is destroyed, where it deletes itself, before the
// wrapper's end, where the pool thread is Qt's again. The table of the
// posted-event lists' blocks and the move that looks into it are here too (at
// the end): plain code, which the tool does not see.
#include <QRunnable>
#include <QtCore/qarraydata.h>

#include <sanitizer/tsan_interface.h>
#include <sched.h>

#include <atomic>
#include <cstddef>

extern char g_tsanPoolStarts;
extern char g_tsanPoolDone;
void vmcTsanPoolWorkBegins();
void vmcTsanPoolWorkEnds();

namespace {

class HandedOver;

// The wrappers still queued, by their work, so that a work can be taken back
// from the pool's queue (tryTake) though Qt only knows its wrapper. A table of
// slots picked by the work's address (a wrapper that finds no free slot near
// it is left out: its work cannot be taken back, it runs), under a spin lock.
// The lock's atomics and the table are plain code here, which the tool does
// not see: the table adds no edges.
struct Queued
{
    const QRunnable *work;
    HandedOver *wrapper;
};
constexpr std::size_t kQueuedSlots = 1 << 14;
constexpr std::size_t kQueuedProbes = 64;
Queued g_queued[kQueuedSlots];
std::atomic_flag g_queuedLock = ATOMIC_FLAG_INIT;

class QueuedLock
{
public:
    QueuedLock()
    {
        while (g_queuedLock.test_and_set(std::memory_order_acquire))
            sched_yield();
    }
    ~QueuedLock() { g_queuedLock.clear(std::memory_order_release); }
    QueuedLock(const QueuedLock &) = delete;
    QueuedLock &operator=(const QueuedLock &) = delete;
};

std::size_t firstSlot(const QRunnable *work)
{
    const auto at = reinterpret_cast<std::size_t>(work);
    return ((at >> 4) ^ (at >> 18)) % kQueuedSlots;
}

// The queued work's wrapper in the table, once, or none.
class HandedOver final : public QRunnable
{
public:
    explicit HandedOver(QRunnable *work)
        : m_work(work)
    {
        setAutoDelete(true);
        const QueuedLock lock;
        for (std::size_t i = 0; i < kQueuedProbes; ++i) {
            Queued &slot = g_queued[(firstSlot(work) + i) % kQueuedSlots];
            if (!slot.wrapper) {
                slot = {work, this};
                return;
            }
        }
    }

    // Qt destroys a wrapper after its run, or unrun when its pool's queue is
    // cleared: the work then goes as Qt would have let it go.
    ~HandedOver() override
    {
        QRunnable *work = takeWork();
        if (work && work->autoDelete())
            delete work;
    }

    HandedOver(const HandedOver &) = delete;
    HandedOver &operator=(const HandedOver &) = delete;

    void run() override
    {
        QRunnable *work = takeWork();
        __tsan_acquire(&g_tsanPoolStarts);
        vmcTsanPoolWorkBegins();
        if (work) {
            const bool ownedByPool = work->autoDelete();
            work->run();
            if (ownedByPool)
                delete work;
        }
        __tsan_release(&g_tsanPoolDone);
        vmcTsanPoolWorkEnds();
    }

    // The work out of the wrapper and the table (null once taken): to run it,
    // to give it back to its caller, or to let it go.
    QRunnable *takeWork()
    {
        const QueuedLock lock;
        QRunnable *work = m_work;
        m_work = nullptr;
        if (work)
            forget(work);
        return work;
    }

    // A queued work given back to its caller: its wrapper stays in the pool's
    // queue and runs nothing.
    static bool takeBack(const QRunnable *work)
    {
        const QueuedLock lock;
        for (std::size_t i = 0; i < kQueuedProbes; ++i) {
            Queued &slot = g_queued[(firstSlot(work) + i) % kQueuedSlots];
            if (slot.wrapper && slot.work == work) {
                slot.wrapper->m_work = nullptr;
                slot = {nullptr, nullptr};
                return true;
            }
        }
        return false;
    }

private:
    // Under the table's lock.
    void forget(const QRunnable *work)
    {
        for (std::size_t i = 0; i < kQueuedProbes; ++i) {
            Queued &slot = g_queued[(firstSlot(work) + i) % kQueuedSlots];
            if (slot.wrapper == this) {
                slot = {nullptr, nullptr};
                return;
            }
        }
    }

    QRunnable *m_work;
};

} // namespace

QRunnable *vmcTsanPoolWrap(QRunnable *work)
{
    return new HandedOver(work);
}

// A wrapper the pool did not take: it goes, its work stays its caller's.
void vmcTsanPoolUnwrap(QRunnable *wrapper)
{
    auto *handedOver = static_cast<HandedOver *>(wrapper);
    handedOver->takeWork();
    delete handedOver;
}

bool vmcTsanPoolTakeBack(const QRunnable *work)
{
    return HandedOver::takeBack(work);
}

// The blocks of the posted-event lists (TsanQtSync.cpp, takeList), by
// address: a table of slots picked by the block's address (a block that finds
// its slot taken by another replaces it, which only loses the other's edges).
// Plain code, which the tool does not see: the table adds no edges. Here, not
// there, so that every other move goes to the tool's own as a jump: the tool
// then takes the move's caller for the library it was called from, as its
// suppressions of whole libraries need.
namespace {

struct ListBlock
{
    std::atomic<const void *> block;
    std::atomic<void *> list;
};
ListBlock g_listBlocks[1 << 12];

ListBlock &listBlockSlot(const void *block)
{
    const auto at = reinterpret_cast<std::size_t>(block);
    return g_listBlocks[((at >> 4) ^ (at >> 16)) % (sizeof g_listBlocks / sizeof g_listBlocks[0])];
}

} // namespace

void vmcTsanNoteListBlock(const void *block, void *list)
{
    ListBlock &slot = listBlockSlot(block);
    slot.list.store(list, std::memory_order_relaxed);
    slot.block.store(block, std::memory_order_relaxed);
}

void vmcTsanForgetListBlock(const void *block)
{
    ListBlock &slot = listBlockSlot(block);
    const void *known = block;
    if (slot.block.load(std::memory_order_relaxed) == block)
        slot.block.compare_exchange_strong(known, nullptr, std::memory_order_relaxed);
}

// The delivering thread's compaction of its posted-event list: Qt's move of
// the events not yet delivered to the front of the list's block, right after
// Qt's array header, under the list's lock. It takes and gives back the
// list's model as the posts into that block did.
extern "C" void *__interceptor_memmove(void *to, const void *from, std::size_t size) noexcept;

namespace {

__attribute__((noinline)) void *movedInList(void *to, const void *from, std::size_t size, void *list) noexcept
{
    __tsan_acquire(list);
    void *moved = __interceptor_memmove(to, from, size);
    __tsan_release(list);
    return moved;
}

void *listOfMove(const void *to)
{
    const void *block = static_cast<const char *>(to) - sizeof(QArrayData);
    ListBlock &slot = listBlockSlot(block);
    return slot.block.load(std::memory_order_relaxed) == block ? slot.list.load(std::memory_order_relaxed) : nullptr;
}

} // namespace

extern "C" void *memmove(void *to, const void *from, std::size_t size) noexcept
{
    if (void *list = listOfMove(to))
        return movedInList(to, from, size, list);
    return __interceptor_memmove(to, from, size);
}
