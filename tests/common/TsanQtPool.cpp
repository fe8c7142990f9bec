// The wrapper of every runnable handed to a thread pool (TsanQtSync.cpp),
// built without the tool's instrumentation: a pool thread reads the wrapper,
// which the starting thread made, and Qt frees it, inside Qt, where the tool
// sees only the free (ordered after the making by the wrapper's acquire). The
// work itself (our runnables, QtConcurrent's, a function's) is entered after
// the acquire, and it is destroyed, where it deletes itself, before the
// wrapper's end, where the pool thread is Qt's again. The table of the
// posted-event lists' blocks and the move and copy that look into it are here
// too (at the end): plain code, which the tool does not see.
#include <QRunnable>
#include <QtCore/qarraydata.h>

#include <linux/futex.h>
#include <sanitizer/tsan_interface.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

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

// The wrappers of each pool that Qt has not destroyed yet (queued, running,
// or just run), so that the pool's waitForDone can wait for them before it
// calls Qt's: Qt's own wait ends by waking the pool's idle threads, objects
// that the thread which started them made (a work that starts further works
// makes pool threads), inside Qt, so the waiting side must be ordered after
// every work first. A table of slots picked by the pool's address (a pool
// that finds no free slot near it is not counted: its waits go to Qt's
// alone), under the spin lock above; a wrapper's end that leaves its pool
// with none wakes the waiters through a futex of its own. Plain code: neither
// adds an edge.
struct PoolCount
{
    const void *pool;
    int wrappers;
};
constexpr std::size_t kPoolSlots = 1 << 10;
constexpr std::size_t kPoolProbes = 32;
PoolCount g_poolCounts[kPoolSlots];
std::atomic<int> g_poolsEmptied{0}; // the futex: counts the pools left with no wrapper

std::size_t firstPoolSlot(const void *pool)
{
    const auto at = reinterpret_cast<std::size_t>(pool);
    return ((at >> 4) ^ (at >> 14)) % kPoolSlots;
}

// Under the table's lock: the pool's slot, or a free one to take (null: none).
PoolCount *poolSlot(const void *pool, bool take)
{
    PoolCount *free = nullptr;
    for (std::size_t i = 0; i < kPoolProbes; ++i) {
        PoolCount &slot = g_poolCounts[(firstPoolSlot(pool) + i) % kPoolSlots];
        if (slot.pool == pool)
            return &slot;
        if (!slot.pool && !free)
            free = &slot;
    }
    if (take && free)
        free->pool = pool;
    return take ? free : nullptr;
}

int poolWrappers(const void *pool);

// The queued work's wrapper in the table, once, or none.
class HandedOver final : public QRunnable
{
public:
    HandedOver(QRunnable *work, const void *pool)
        : m_work(work)
    {
        setAutoDelete(true);
        const QueuedLock lock;
        if (PoolCount *count = poolSlot(pool, true)) {
            ++count->wrappers;
            m_pool = pool;
        }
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
        if (m_pool)
            leavePool();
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
    void leavePool()
    {
        bool emptied = false;
        {
            const QueuedLock lock;
            if (PoolCount *count = poolSlot(m_pool, false)) {
                emptied = --count->wrappers == 0;
                if (emptied)
                    count->pool = nullptr;
            }
        }
        if (emptied) {
            g_poolsEmptied.fetch_add(1, std::memory_order_release);
            syscall(SYS_futex, reinterpret_cast<int *>(&g_poolsEmptied), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr,
                    nullptr, 0);
        }
    }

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
    const void *m_pool = nullptr; // counted in the pool's slot
};

int poolWrappers(const void *pool)
{
    const QueuedLock lock;
    const PoolCount *count = poolSlot(pool, false);
    return count ? count->wrappers : 0;
}

} // namespace

QRunnable *vmcTsanPoolWrap(QRunnable *work, const void *pool)
{
    return new HandedOver(work, pool);
}

// Waits until every wrapper of the pool is gone, at most msecs (forever when
// negative); whether they are.
bool vmcTsanPoolWaitForWrappers(const void *pool, int msecs)
{
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    end.tv_sec += msecs / 1000;
    end.tv_nsec += long(msecs % 1000) * 1000000L;
    if (end.tv_nsec >= 1000000000L) {
        ++end.tv_sec;
        end.tv_nsec -= 1000000000L;
    }
    for (;;) {
        const int emptied = g_poolsEmptied.load(std::memory_order_acquire);
        if (poolWrappers(pool) == 0)
            return true;
        timespec left{};
        if (msecs >= 0) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            left.tv_sec = end.tv_sec - now.tv_sec;
            left.tv_nsec = end.tv_nsec - now.tv_nsec;
            if (left.tv_nsec < 0) {
                --left.tv_sec;
                left.tv_nsec += 1000000000L;
            }
            if (left.tv_sec < 0)
                return false;
        }
        syscall(SYS_futex, reinterpret_cast<int *>(&g_poolsEmptied), FUTEX_WAIT_PRIVATE, emptied,
                msecs >= 0 ? &left : nullptr, nullptr, 0);
    }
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
// there, so that every other move and copy goes to the tool's own as a jump:
// the tool then takes the caller for the library it was called from, as its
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
// Qt's array header, under the list's lock. And a post's growth of a list:
// Qt copies the events from the front of the old block into a new one, under
// the same lock, also where the block was made by a post of another thread
// whose events were never delivered (a thread that ends before its loop took
// them). Either takes and gives back the list's model as the posts into that
// block did.
extern "C" void *__interceptor_memmove(void *to, const void *from, std::size_t size) noexcept;
extern "C" void *__interceptor_memcpy(void *to, const void *from, std::size_t size) noexcept;

namespace {

__attribute__((noinline)) void *movedInList(void *to, const void *from, std::size_t size, void *list) noexcept
{
    __tsan_acquire(list);
    void *moved = __interceptor_memmove(to, from, size);
    __tsan_release(list);
    return moved;
}

__attribute__((noinline)) void *copiedInList(void *to, const void *from, std::size_t size, void *list) noexcept
{
    __tsan_acquire(list);
    void *copied = __interceptor_memcpy(to, from, size);
    __tsan_release(list);
    return copied;
}

// The list of the noted block whose front (right after Qt's array header)
// is at, or null.
void *listOfFront(const void *at)
{
    const void *block = static_cast<const char *>(at) - sizeof(QArrayData);
    ListBlock &slot = listBlockSlot(block);
    return slot.block.load(std::memory_order_relaxed) == block ? slot.list.load(std::memory_order_relaxed) : nullptr;
}

} // namespace

extern "C" void *memmove(void *to, const void *from, std::size_t size) noexcept
{
    if (void *list = listOfFront(to))
        return movedInList(to, from, size, list);
    return __interceptor_memmove(to, from, size);
}

extern "C" void *memcpy(void *to, const void *from, std::size_t size) noexcept
{
    if (void *list = listOfFront(from))
        return copiedInList(to, from, size, list);
    return __interceptor_memcpy(to, from, size);
}
