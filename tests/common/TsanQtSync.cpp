// Linked into every test executable of the ThreadSanitizer folder only.
//
// Debian's Qt is not instrumented and locks QMutex and QSemaphore with futexes
// the tool cannot see, so every access our code guards with them would be
// reported as a race. These definitions take the place of Qt's exported
// functions for the calls our code makes (Qt's calls to itself stay inside the
// library), forward to Qt's own and tell the tool about the acquire or release.
#include <QDeadlineTimer>
#include <QMutex>
#include <QSemaphore>
#include <QWaitCondition>

#include "TsanShim.h"

#include <dlfcn.h>
#include <sys/prctl.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/tsan_interface.h>

#include <algorithm>
#include <iterator>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>


// The posted-event lists' blocks (TsanQtPool.cpp, see takeList below).
void vmcTsanNoteListBlock(const void *block, void *list);
void vmcTsanForgetListBlock(const void *block);

using vmctsan::qt;

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = qt<void (*)(QMutex *)>("_ZN6QMutex4lockEv");
    real(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = qt<bool (*)(QMutex *, int)>("_ZN6QMutex7tryLockEi");
    const bool locked = real(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QMutex::unlock() noexcept
{
    static const auto real = qt<void (*)(QMutex *)>("_ZN6QMutex6unlockEv");
    __tsan_release(this);
    real(this);
}

// Waiting unlocks the mutex and locks it again inside Qt.
bool QWaitCondition::wait(QMutex *mutex, QDeadlineTimer deadline)
{
    static const auto real = qt<bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    __tsan_release(mutex);
    const bool woken = real(this, mutex, deadline);
    __tsan_acquire(mutex);
    return woken;
}

bool QWaitCondition::wait(QMutex *mutex, unsigned long time)
{
    static const auto real = qt<bool (*)(QWaitCondition *, QMutex *, unsigned long)>(
        "_ZN14QWaitCondition4waitEP6QMutexm");
    __tsan_release(mutex);
    const bool woken = real(this, mutex, time);
    __tsan_acquire(mutex);
    return woken;
}

void QSemaphore::acquire(int n)
{
    static const auto real = qt<void (*)(QSemaphore *, int)>("_ZN10QSemaphore7acquireEi");
    real(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n)
{
    static const auto real = qt<bool (*)(QSemaphore *, int)>("_ZN10QSemaphore10tryAcquireEi");
    const bool acquired = real(this, n);
    if (acquired)
        __tsan_acquire(this);
    return acquired;
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    static const auto real = qt<bool (*)(QSemaphore *, int, int)>("_ZN10QSemaphore10tryAcquireEii");
    const bool acquired = real(this, n, timeout);
    if (acquired)
        __tsan_acquire(this);
    return acquired;
}

void QSemaphore::release(int n)
{
    static const auto real = qt<void (*)(QSemaphore *, int)>("_ZN10QSemaphore7releaseEi");
    __tsan_release(this);
    real(this, n);
}

// Queued events, posted calls and queued signals. Qt hands an event from the
// thread that posts it to the thread that delivers it through its own lock,
// which the tool cannot see; without an edge there, every access of the
// receiving side to what the sender wrote before posting (the event, the
// call's arguments, the sender's data) would be reported. The sending side
// releases on the event, the receiving object or the sending object; the
// delivering side, told of every event by Qt's event-notify callback, acquires
// on the same.
#include <QAtomicInt>
#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QMetaMethod>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace {

// Sync objects of what has no object to key on: calls queued by a timer (its
// own timer object delivers them), and queued signals until the sender's
// place in a queued call is known (vmcTsanQtStart).
char g_timers;
char g_signals;
QAtomicInt g_senderKnown; // 1: a queued call's sender is read from the event
QAtomicInt g_probing;
const QObject *g_probeSender = nullptr;
const QObject *g_probeReceiver = nullptr;
QAtomicInt g_probeSeen;

// A queued call can outlive its sender, whose memory may be freed on another
// thread while the call is delivered: the tool's own bookkeeping of a sync
// object on that memory then crashes. So the sender's edge to its queued calls
// is kept on one of a fixed set of slots picked by its address (two senders
// sharing a slot only add edges, they hide none).
char g_senderSlots[4096];

void *senderSlot(const QObject *sender)
{
    return &g_senderSlots[(reinterpret_cast<quintptr>(sender) >> 4) % sizeof g_senderSlots];
}

// Connections broken while another thread emits a signal of the same sender.
// Qt cannot free a broken connection while an emission of its sender runs:
// the emission that ends last frees it (its slot object, the functor's
// captures) on its own thread, under the sender's lock, which the tool does
// not see; the thread that broke it may have called it just before. So a
// disconnect our code makes (vmcTsanDisconnecting, called by the disconnects
// of TsanQtLibs.cpp) releases on its sender's place here (one per sender
// slot), and a free inside a signal's emission acquires on its sender's, once
// one was released there (only relaxed atomics for that: they add no edges).
// Its cost: every free inside such an emission (its directly called slots'
// too) is ordered after the sender's disconnects, also of other senders
// sharing the slot.
char g_disconnects[sizeof g_senderSlots];
std::atomic<bool> g_disconnectsUsed[sizeof g_senderSlots];


// In a signal's emission keyed on its sender (the key a sender slot).
void freedInEmission(const void *key)
{
    const auto at = static_cast<const char *>(key) - g_senderSlots;
    if (at < 0 || at >= std::ptrdiff_t(sizeof g_senderSlots))
        return;
    if (g_disconnectsUsed[at].load(std::memory_order_relaxed))
        __tsan_acquire(&g_disconnects[at]);
}

// What a hand-over allocates: Qt makes the queued call, its copies of the
// arguments and a deferred delete's event inside its own library, after the
// edge our side releases on entering, so the delivering thread's free of them
// would be reported against the making. While a thread is inside a hand-over,
// every block it allocates releases on itself (the delivery acquires on the
// event) and on the hand-over's sync object (the sender's slot, the receiver
// or the timers). Nested hand-overs (a slot called directly from a signal
// that queues another) keep the innermost one.
struct HandOvers
{
    void *keys[32];
    // A signal's hand-over: the posted-event list its queued calls are added
    // to, once held (postedByQt, below), else null.
    bool signal[32];
    void *list[32];
    int depth = 0;

    // The innermost hand-over's place, or -1 (nested deeper than kept).
    int top() const
    {
        return depth > 0 && depth <= int(sizeof keys / sizeof keys[0]) ? depth - 1 : -1;
    }

    void enter(void *key, bool isSignal)
    {
        if (depth < int(sizeof keys / sizeof keys[0])) {
            keys[depth] = key;
            signal[depth] = isSignal;
            list[depth] = nullptr;
        }
        ++depth;
    }
};
thread_local HandOvers t_handOvers;

class HandOver
{
public:
    explicit HandOver(void *key) { t_handOvers.enter(key, false); }
    ~HandOver() { --t_handOvers.depth; }
    HandOver(const HandOver &) = delete;
    HandOver &operator=(const HandOver &) = delete;
};

// Qt's implicitly shared data (strings, byte arrays, lists, maps, pictures)
// keeps its share count in the first word of its block, and Qt drops the
// count inside its own library, where the tool cannot see it: the thread that
// lets the last copy go there frees a block another thread let its own copy
// go of before, in our code (an atomic decrement the tool sees as a release
// on that word). So freeing a block whose first word is a count that reached
// zero acquires on that word, as the last decrement did. A count of one is
// taken the same way: Qt grows an unshared list or array in place (a realloc)
// after a plain read of its count, once the other copies, also ours, let go.
// Its cost: a block of our own whose first word our code sets to 0 or 1 by a
// release store before another thread frees it is ordered there too, so a
// race between the two threads on that block goes unreported.
__attribute__((no_sanitize_thread)) int firstWord(const volatile void *block)
{
    int word;
    __builtin_memcpy(&word, const_cast<const void *>(block), sizeof word);
    return word;
}

// The copies a queued call holds of its arguments go inside Qt (the delivered
// call's destruction), where the tool sees only the frees of the copies' own
// blocks (made in the hand-over, below), not the drop of the counts of the
// data they share with the sender's copies. So the free of such a block of a
// pointer's size releases on the slot of the block it points to (a string's,
// byte array's or list's data), and freeing a block with a count of zero or
// one acquires on its own slot, once one was released on. Its cost: blocks
// sharing a slot are ordered too; a free that comes between Qt's drop of the
// count and its free of the copy's block still races (a few instructions).
char g_letGoSlots[4096];
std::atomic<bool> g_letGoUsed[sizeof g_letGoSlots];

std::size_t letGoSlot(quintptr at)
{
    return ((at >> 4) ^ (at >> 16)) % sizeof g_letGoSlots;
}

// A copy of one pointer's size (a string, byte array or list: its data
// pointer), or 0.
__attribute__((no_sanitize_thread)) quintptr argumentCopyData(const volatile void *block)
{
    if (__sanitizer_get_allocated_size(const_cast<const void *>(block)) != sizeof(void *))
        return 0;
    quintptr word;
    __builtin_memcpy(&word, const_cast<const void *>(block), sizeof word);
    return word;
}

// The blocks a hand-over allocated, by address (a table of slots picked by
// the address; a block that finds its slot taken is left out, which only
// loses its edge). Qt frees some of them on the receiving thread without
// delivering them: the events still posted to an object that is destroyed
// there (removePostedEvents), a queued call whose receiver is gone. Such a
// free acquires what the allocation released, as the delivery would have;
// Qt's post-event lock orders the two. Only relaxed atomics: the table itself
// must add no edges.
std::atomic<quintptr> g_handedOver[1 << 16];

std::atomic<quintptr> &handedOverSlot(const volatile void *block)
{
    const quintptr at = reinterpret_cast<quintptr>(block);
    return g_handedOver[((at >> 4) ^ (at >> 20)) % (sizeof g_handedOver / sizeof g_handedOver[0])];
}

void leftPoolLoop(); // a pool thread that emits or delivers (below)
void postedByQt(std::size_t size); // a queued call a signal makes (below)
// The probe's blocks, to find the size of its queued call (main thread only).
struct ProbeBlock
{
    const volatile void *block;
    std::size_t size;
};
thread_local bool t_probingSizes = false;
ProbeBlock g_probeBlocks[64];
int g_probeBlockCount = 0;
const QEvent *g_probeEvent = nullptr;

// The blocks a posted-event list grows into. Qt grows a thread's list inside
// a post, under the list's lock (a new block, the events copied there, the
// old block freed), and the delivering thread compacts it after each pass
// (the events not yet delivered moved to the block's front), under the same
// lock, where no callback of Qt's comes. So every block allocated inside a
// hand-over that holds a list is noted as that list's, its allocation and the
// frees there take and give back the list's model, and a move into the
// front of a noted block (right after Qt's array header), or a copy out of
// it, does the same (the table, the move and the copy, TsanQtPool.cpp): a
// post's growth copies the events out of a block another thread's post made,
// whose list model may be a guess (postedByQt). Its cost: a lookup per move,
// copy and free; the hand-over's other blocks (the queued call, its argument
// copies) are noted as well, which only adds edges for a move into or a copy
// out of one of them.
void takeList(void *list)
{
    __tsan_acquire(list);
    __tsan_release(list);
}

// Inside a hand-over a free releases on the hand-over's sync object as well:
// Qt's post grows a posted-event list into a new block, copies the events
// there and frees the old block, so that the delivery, which acquires on the
// same, is ordered after the copy.
void onFreed(const volatile void *block)
{
    if (!block)
        return;
    const HandOvers &h = t_handOvers;
    if (h.top() >= 0 && h.keys[h.top()])
        __tsan_release(h.keys[h.top()]);
    if (h.top() >= 0 && h.list[h.top()])
        takeList(h.list[h.top()]);
    if (h.top() >= 0 && h.signal[h.top()])
        freedInEmission(h.keys[h.top()]);
    vmcTsanForgetListBlock(const_cast<const void *>(block));
    std::atomic<quintptr> &slot = handedOverSlot(block);
    quintptr expected = reinterpret_cast<quintptr>(block);
    const bool handedOver = slot.load(std::memory_order_relaxed) == expected
                            && slot.compare_exchange_strong(expected, 0, std::memory_order_relaxed);
    if (handedOver) {
        __tsan_acquire(const_cast<void *>(block));
        if (const quintptr shared = argumentCopyData(block)) {
            const std::size_t at = letGoSlot(shared);
            __tsan_release(&g_letGoSlots[at]);
            g_letGoUsed[at].store(true, std::memory_order_relaxed);
        }
    }
    const int count = firstWord(block);
    if (count == 0 || count == 1) {
        if (!handedOver)
            __tsan_acquire(const_cast<void *>(block));
        const std::size_t at = letGoSlot(reinterpret_cast<quintptr>(block));
        if (g_letGoUsed[at].load(std::memory_order_relaxed))
            __tsan_acquire(&g_letGoSlots[at]);
    }
}

void onAllocated(const volatile void *block, std::size_t size)
{
    if (t_probingSizes && g_probeBlockCount < int(sizeof g_probeBlocks / sizeof g_probeBlocks[0]))
        g_probeBlocks[g_probeBlockCount++] = {block, size};
    const HandOvers &h = t_handOvers;
    if (h.depth <= 0 || !block)
        return;
    postedByQt(size);
    __tsan_release(const_cast<void *>(block));
    quintptr empty = 0;
    handedOverSlot(block).compare_exchange_strong(empty, reinterpret_cast<quintptr>(block),
                                                  std::memory_order_relaxed);
    const int top = std::min(h.depth, int(sizeof h.keys / sizeof h.keys[0])) - 1;
    if (h.keys[top])
        __tsan_release(h.keys[top]);
    if (void *list = h.list[top]) {
        vmcTsanNoteListBlock(const_cast<const void *>(block), list);
        takeList(list);
    }
}

// Where Qt's queued call (QAbstractMetaCallEvent) keeps its sender: the first
// member after QEvent's. vmcTsanQtStart checks this on a real queued call
// before it is relied on. Read without instrumentation: the event was written
// by the sending thread before the edge this read leads to.
__attribute__((no_sanitize_thread)) const QObject *queuedCallSender(const QEvent *event)
{
    const QObject *sender;
    __builtin_memcpy(&sender, reinterpret_cast<const char *>(event) + sizeof(QEvent), sizeof sender);
    return sender;
}

// The event's type, read the same way: QEvent::type() is inline, and the
// compiler keeps an instrumented copy of it rather than inline it here, so the
// read of an event Qt posted to itself would be reported. The offset is found
// once on an event of a known type (typeOffset).
std::size_t g_typeOffset = 0;

// Where both probes hold their type (two, so that a pointer's bytes that
// happen to equal one type cannot pass for the member).
std::size_t typeOffset()
{
    const QEvent first(QEvent::Type(0x5a3c));
    const QEvent second(QEvent::Type(0x2c71));
    for (std::size_t at = 0; at + sizeof(ushort) <= sizeof(QEvent); at += alignof(ushort)) {
        ushort one;
        ushort two;
        __builtin_memcpy(&one, reinterpret_cast<const char *>(&first) + at, sizeof one);
        __builtin_memcpy(&two, reinterpret_cast<const char *>(&second) + at, sizeof two);
        if (one == 0x5a3c && two == 0x2c71)
            return at;
    }
    std::abort();
}

__attribute__((no_sanitize_thread)) QEvent::Type eventType(const QEvent *event)
{
    ushort type;
    __builtin_memcpy(&type, reinterpret_cast<const char *>(event) + g_typeOffset, sizeof type);
    return QEvent::Type(type);
}

// Each thread's list of posted events, which Qt keeps under a lock of that
// thread's: a post adds to it, the thread's delivery takes from it and
// compacts it, inside Qt. The lock is modelled by a sync object per thread
// (slots picked by the thread's address): a post our code makes holds it
// around Qt's call, and each delivery takes and gives it back.
char g_postLists[1024];

void *postListSlot(const QThread *thread)
{
    return &g_postLists[(reinterpret_cast<quintptr>(thread) >> 4) % sizeof g_postLists];
}

class PostList
{
public:
    explicit PostList(const QObject *receiver)
        : m_list(receiver ? postListSlot(receiver->thread()) : nullptr)
    {
        if (m_list)
            __tsan_acquire(m_list);
        const int top = t_handOvers.top();
        if (m_list && top >= 0)
            t_handOvers.list[top] = m_list;
    }
    ~PostList()
    {
        if (m_list)
            __tsan_release(m_list);
    }
    PostList(const PostList &) = delete;
    PostList &operator=(const PostList &) = delete;

private:
    void *m_list;
};

void *deliveryTakesPostList()
{
    void *list = postListSlot(QThread::currentThread());
    __tsan_acquire(list);
    __tsan_release(list);
    return list;
}

// Queued calls of a signal: Qt's activation posts them inside its own library
// (a direct call to its postEvent), to the list of each receiver's thread,
// which the signal's callbacks do not know. A queued call is known by its
// allocation inside the signal's hand-over: a block of the size of Qt's queued
// call (measured on the probe's, vmcTsanQtStart). From there to the signal's
// end the emission holds the list that its sender's queued calls were last
// delivered from (noted at each delivery; the main thread's before the
// first). A signal that queues nothing (its connections all direct) makes no
// such block and holds no list, unless a slot it calls directly allocates a
// block of that very size. Relaxed atomics only: they add no edges.
std::atomic<void *> g_queuedTo[sizeof g_senderSlots];
std::atomic<void *> g_mainList{nullptr};
std::atomic<std::size_t> g_metaCallSize{0};

std::atomic<void *> &queuedTo(const void *senderKey)
{
    const auto at = static_cast<const char *>(senderKey) - g_senderSlots;
    return g_queuedTo[std::size_t(at) % sizeof g_senderSlots];
}

void postedByQt(std::size_t size)
{
    HandOvers &h = t_handOvers;
    const int top = h.top();
    if (top < 0 || !h.signal[top] || h.list[top] || size != g_metaCallSize.load(std::memory_order_relaxed))
        return;
    void *list = nullptr;
    if (h.keys[top] != &g_signals)
        list = queuedTo(h.keys[top]).load(std::memory_order_relaxed);
    if (!list)
        list = g_mainList.load(std::memory_order_relaxed);
    if (!list)
        return;
    __tsan_acquire(list);
    h.list[top] = list;
}

// Threads that belong wholly to Qt's own libraries and never run our code:
// the session bus connection (which the keyring library asks for its
// services, where no keyring answers in a test), the network configuration
// thread, and these:
// - a network access manager's thread, where Qt's HTTP code runs (its
//   connections, sockets and the replies' buffers). It hands requests and
//   answers to the manager's thread by Qt's own queued signals, and through
//   Qt's lock its posted-event list, which the requesting side fills; what it
//   shares with our code are Qt's implicitly shared blocks (headers, bodies,
//   the small answers' download buffer), whose counts Qt drops inside its own
//   library. A request's body reaches it as a copy the manager's thread makes.
// - the X connection's event reader, which queues the server's events for the
//   window system's code on the main thread, under libxcb's and Qt's locks.
// - the sound effects' loader, which decodes a sound file for Qt's sample
//   cache and registers Qt's own types.
// - the file system model's information gatherer, which reads folders and
//   file details (with Qt's own icon provider: our code sets none) for the
//   model on the main thread.
// They pass Qt's own objects around under Qt's locks; their memory accesses
// are left unchecked from their first signal or event on (a thread of Qt's
// emits started() right after it takes its name; the event reader runs no
// event loop). Their edges still count. Known by the names Qt gives them (as
// the system keeps them, cut to 15 characters).
class OutsideThread
{
public:
    void check()
    {
        if (m_known)
            return;
        m_known = true;
        char name[16] = {};
        prctl(PR_GET_NAME, name, 0, 0, 0);
        static const char *const outside[] = {"QDBusConnection", "Qt bearer threa", "QNetworkAccessM",
                                              "QXcbEventQueue",  "QSampleCache::L", "QFileInfoGather"};
        m_ignoring = std::any_of(std::begin(outside), std::end(outside),
                                 [&name](const char *known) { return std::strcmp(name, known) == 0; });
        if (m_ignoring) {
            AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
            AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
        }
    }
    ~OutsideThread()
    {
        if (m_ignoring) {
            AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
            AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
        }
    }

private:
    bool m_known = false;
    bool m_ignoring = false;
};
thread_local OutsideThread t_outsideThread;

bool onEventDelivered(void **data)
{
    t_outsideThread.check();
    leftPoolLoop();
    auto *receiver = static_cast<QObject *>(data[0]);
    auto *event = static_cast<QEvent *>(data[1]);
    if (!event)
        return false;
    void *list = deliveryTakesPostList();
    __tsan_acquire(event);
    if (receiver)
        __tsan_acquire(receiver);
    switch (eventType(event)) {
    case QEvent::MetaCall:
        if (g_probing.loadAcquire() && receiver == g_probeReceiver && queuedCallSender(event) == g_probeSender) {
            g_probeSeen.storeRelease(1);
            g_probeEvent = event;
        }
        if (g_senderKnown.loadAcquire()) {
            if (const QObject *sender = queuedCallSender(event)) {
                __tsan_acquire(senderSlot(sender));
                queuedTo(senderSlot(sender)).store(list, std::memory_order_relaxed);
            }
        }
        __tsan_acquire(&g_signals);
        break;
    case QEvent::Timer:
        __tsan_acquire(&g_timers);
        break;
    default:
        break;
    }
    return false; // Qt delivers the event as usual
}

// Every signal, also those Qt's own code emits: released before the queued
// calls are made and again once they are posted.
void onSignalBegin(QObject *sender, int, void **)
{
    t_outsideThread.check();
    leftPoolLoop();
    __tsan_release(sender);
    __tsan_release(senderSlot(sender));
    if (!g_senderKnown.loadAcquire())
        __tsan_release(&g_signals);
    t_handOvers.enter(g_senderKnown.loadAcquire() ? senderSlot(sender) : static_cast<void *>(&g_signals), true);
}

void onSignalEnd(QObject *sender, int)
{
    HandOvers &h = t_handOvers;
    if (h.top() >= 0 && h.signal[h.top()] && h.list[h.top()])
        __tsan_release(h.list[h.top()]);
    if (h.depth > 0)
        --h.depth;
    __tsan_release(sender);
    __tsan_release(senderSlot(sender));
    if (!g_senderKnown.loadAcquire())
        __tsan_release(&g_signals);
}

struct SignalCallbacks
{
    void (*signalBegin)(QObject *, int, void **);
    void (*slotBegin)(QObject *, int, void **);
    void (*signalEnd)(QObject *, int);
    void (*slotEnd)(QObject *, int);
};
SignalCallbacks g_callbacks = {onSignalBegin, nullptr, onSignalEnd, nullptr};

// Qt's hooks for its signal spy (the layout of its QSignalSpyCallbackSet).
using RegisterSpy = void (*)(SignalCallbacks *);

const bool g_registered = [] {
    g_typeOffset = typeOffset();
    QInternal::registerCallback(QInternal::EventNotifyCallback, onEventDelivered);
    if (!__sanitizer_install_malloc_and_free_hooks(onAllocated, onFreed))
        std::abort();
    qt<RegisterSpy>("_Z32qt_register_signal_spy_callbacksP21QSignalSpyCallbackSet")(&g_callbacks);
    return true;
}();

} // namespace

void vmcTsanDisconnecting(const QObject *sender)
{
    if (!sender)
        return;
    const auto at = static_cast<const char *>(senderSlot(sender)) - g_senderSlots;
    __tsan_release(&g_disconnects[at]);
    g_disconnectsUsed[at].store(true, std::memory_order_relaxed);
}

// A connection is cut also where no disconnect of ours comes: its receiver's
// end (a local event loop's, a window's). Qt tells the sender first, through
// its virtual disconnectNotify, before it takes the connection out; the call
// reaches this definition for every sender of our own classes that keeps Qt's
// (Qt's own classes bind theirs inside their libraries).
void QObject::disconnectNotify(const QMetaMethod &signal)
{
    static const auto real =
        qt<void (*)(QObject *, const QMetaMethod &)>("_ZN7QObject16disconnectNotifyERK11QMetaMethod");
    vmcTsanDisconnecting(this);
    real(this, signal);
}

// A map's nodes are freed before its data block: the destruction of the last
// copy, in our code, hands the tree to Qt's freeTree right after the count's
// drop, and only the data block's free (onFreed) acquires what the other
// copies let go inside Qt, such as a queued call's argument copy read on
// another thread. So freeing the tree acquires on the same slot first. Its
// cost is that of the let-go slots above: maps sharing a slot are ordered too.
void QMapDataBase::freeTree(QMapNodeBase *root, int alignment)
{
    static const auto real = qt<void (*)(QMapDataBase *, QMapNodeBase *, int)>(
        "_ZN12QMapDataBase8freeTreeEP12QMapNodeBasei");
    const std::size_t at = letGoSlot(reinterpret_cast<quintptr>(this));
    if (g_letGoUsed[at].load(std::memory_order_relaxed))
        __tsan_acquire(&g_letGoSlots[at]);
    real(this, root, alignment);
}

// Qt's bearer plugins look for network configurations on a thread of their
// own, and two of them ask the system bus on Qt's bus connection thread, as
// soon as a QNetworkAccessManager or a media player exists. Neither thread
// touches our data and no suite checked here needs network configurations, so
// the processes of this folder go without them: Qt's plugin folders are
// offered through a private folder of links that lacks the bearer folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

namespace {

void withoutBearerPlugins()
{
    const QByteArray root = qgetenv("VMC_TEST_PRIVATE_ROOT");
    const QString plugins = QFileInfo(QLibraryInfo::location(QLibraryInfo::PluginsPath)).canonicalFilePath();
    if (root.isEmpty() || plugins.isEmpty())
        return;
    const QString links = QString::fromLocal8Bit(root) + QStringLiteral("/qt-plugins");
    if (!QDir().mkpath(links))
        return;
    const QFileInfoList folders = QDir(plugins).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders) {
        const QString link = links + QLatin1Char('/') + folder.fileName();
        if (folder.fileName() != QLatin1String("bearer") && !QFileInfo::exists(link)
            && !QFile::link(folder.absoluteFilePath(), link))
            return; // the folders as they are, rather than some of them missing
    }
    QStringList paths = QCoreApplication::libraryPaths();
    for (QString &path : paths) {
        if (QFileInfo(path).canonicalFilePath() == plugins)
            path = links;
    }
    QCoreApplication::setLibraryPaths(paths);
}

} // namespace

// Called by the test main once the application exists (a weak reference: the
// other folders do not link this file). Checks on one queued call that its
// sender sits where queuedCallSender reads it; only then are queued signals
// keyed on their sender instead of on one object for all.
extern "C" void vmcTsanQtStart()
{
    withoutBearerPlugins();
    QObject sender;
    QObject receiver;
    QObject::connect(&sender, &QObject::objectNameChanged, &receiver, [] {}, Qt::QueuedConnection);
    g_probeSender = &sender;
    g_probeReceiver = &receiver;
    g_probing.storeRelease(1);
    t_probingSizes = true;
    sender.setObjectName(QStringLiteral("probe"));
    t_probingSizes = false;
    QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
    g_probing.storeRelease(0);
    g_senderKnown.storeRelease(g_probeSeen.loadAcquire());
    if (!g_senderKnown.loadAcquire())
        qWarning("TsanQtSync: a queued call's sender is not where expected; queued signals share one sync object");
    // The probe's queued call was one of its signal's blocks (see postedByQt).
    for (int i = 0; i < g_probeBlockCount; ++i) {
        if (g_probeEvent && g_probeBlocks[i].block == g_probeEvent)
            g_metaCallSize.store(g_probeBlocks[i].size, std::memory_order_relaxed);
    }
    g_mainList.store(postListSlot(QThread::currentThread()), std::memory_order_relaxed);
    if (!g_metaCallSize.load(std::memory_order_relaxed))
        qWarning("TsanQtSync: a queued call's size is unknown; queued signals hold no posted-event list");
}

// The posting side of the calls our code makes (Qt's calls to itself stay inside the library).
void QCoreApplication::postEvent(QObject *receiver, QEvent *event, int priority)
{
    static const auto real = qt<void (*)(QObject *, QEvent *, int)>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    __tsan_release(event);
    if (receiver)
        __tsan_release(receiver);
    HandOver handOver(receiver);
    const PostList list(receiver);
    real(receiver, event, priority);
}

namespace {
bool queuedTo(const QObject *object, Qt::ConnectionType type);

// A functor queued to another thread (invokeMethod with a function). Qt
// holds the functor's slot object by a count it drops inside its own library:
// the calling side once the call is posted (or, when blocking, once Qt's
// semaphore woke it), the receiving side when the delivered call is
// destroyed. Whichever side drops it last deletes the functor, and the tool
// sees neither count. So Qt is handed a slot object of ours around the
// functor: its call releases on it once the functor ran, and its end, on the
// side that let it go last, acquires that before the functor goes (a
// blocking call's caller lets it go last, after the call's result was
// written). Its cost: one small block per queued functor.
class HandedOverCall final : public QtPrivate::QSlotObjectBase
{
public:
    explicit HandedOverCall(QtPrivate::QSlotObjectBase *call)
        : QSlotObjectBase(&impl)
        , m_call(call)
    {
    }

private:
    static void impl(int which, QSlotObjectBase *self, QObject *receiver, void **args, bool *ret)
    {
        auto *that = static_cast<HandedOverCall *>(self);
        switch (which) {
        case Destroy:
            __tsan_acquire(that);
            that->m_call->destroyIfLastRef();
            delete that;
            break;
        case Call:
            that->m_call->call(receiver, args);
            __tsan_release(that);
            break;
        case Compare:
            *ret = that->m_call->compare(args);
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase *m_call;
};

} // namespace

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    static const auto real = qt<bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    const bool queued = slot && queuedTo(object, type);
    HandedOverCall *call = queued ? new HandedOverCall(slot) : nullptr;
    if (object)
        __tsan_release(object);
    HandOver handOver(object);
    const PostList list(queued ? object : nullptr);
    return real(object, call ? call : slot, type, ret);
}

void QTimer::singleShotImpl(int msec, Qt::TimerType timerType, const QObject *receiver,
                            QtPrivate::QSlotObjectBase *slotObj)
{
    static const auto real = qt<void (*)(int, Qt::TimerType, const QObject *, QtPrivate::QSlotObjectBase *)>(
        "_ZN6QTimer14singleShotImplEiN2Qt9TimerTypeEPK7QObjectPN9QtPrivate15QSlotObjectBaseE");
    if (receiver)
        __tsan_release(const_cast<QObject *>(receiver));
    __tsan_release(&g_timers);
    HandOver handOver(&g_timers);
    real(msec, timerType, receiver, slotObj);
}

void QObject::deleteLater()
{
    static const auto real = qt<void (*)(QObject *)>("_ZN7QObject11deleteLaterEv");
    __tsan_release(this);
    HandOver handOver(this);
    const PostList list(this);
    real(this);
}

// Calls queued by name (QMetaObject::invokeMethod, QMetaMethod::invoke): the
// receiver's edge as for a functor's, when the call is queued.
namespace {

bool queuedTo(const QObject *object, Qt::ConnectionType type)
{
    if (!object)
        return false;
    if (type == Qt::AutoConnection)
        return object->thread() != QThread::currentThread();
    return type == Qt::QueuedConnection || type == Qt::BlockingQueuedConnection;
}

} // namespace

bool QMetaMethod::invoke(QObject *object, Qt::ConnectionType connectionType, QGenericReturnArgument returnValue,
                         QGenericArgument val0, QGenericArgument val1, QGenericArgument val2, QGenericArgument val3,
                         QGenericArgument val4, QGenericArgument val5, QGenericArgument val6, QGenericArgument val7,
                         QGenericArgument val8, QGenericArgument val9) const
{
    using Real = bool (*)(const QMetaMethod *, QObject *, Qt::ConnectionType, QGenericReturnArgument,
                          QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                          QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument);
    static const auto real = qt<Real>("_ZNK11QMetaMethod6invokeEP7QObjectN2Qt14ConnectionTypeE22QGenericReturnArgument"
                                      "16QGenericArgumentS5_S5_S5_S5_S5_S5_S5_S5_S5_");
    if (!queuedTo(object, connectionType))
        return real(this, object, connectionType, returnValue, val0, val1, val2, val3, val4, val5, val6, val7, val8,
                    val9);
    __tsan_release(object);
    HandOver handOver(object);
    const PostList list(object);
    return real(this, object, connectionType, returnValue, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
}

bool QMetaObject::invokeMethod(QObject *obj, const char *member, Qt::ConnectionType type,
                               QGenericReturnArgument ret, QGenericArgument val0, QGenericArgument val1,
                               QGenericArgument val2, QGenericArgument val3, QGenericArgument val4,
                               QGenericArgument val5, QGenericArgument val6, QGenericArgument val7,
                               QGenericArgument val8, QGenericArgument val9)
{
    using Real = bool (*)(QObject *, const char *, Qt::ConnectionType, QGenericReturnArgument, QGenericArgument,
                          QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                          QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument);
    static const auto real = qt<Real>("_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE"
                                      "22QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    if (!queuedTo(obj, type))
        return real(obj, member, type, ret, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
    __tsan_release(obj);
    HandOver handOver(obj);
    const PostList list(obj);
    return real(obj, member, type, ret, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
}

// A thread's end: Qt emits finished() on the thread as it ends (released on
// the thread object by the signal callbacks) and wakes the waiters through its
// own lock. After finished() it still deletes the objects whose deleteLater
// came last: their destructors (and Qt's ~QObject, which disconnects them
// from their senders) run on the ending thread before the waiter goes on. So
// every object's removal releases on its thread's end slot, which wait()
// acquires; no other side acquires it (a wait returns only once the thread
// did everything). Qt calls the removal through its hook table, whose layout
// (version, size, Qt version, add, remove) is checked first.
extern "C++" Q_CORE_EXPORT quintptr qtHookData[];

namespace {

char g_threadEnds[1024];

void *threadEndSlot(const QThread *thread)
{
    return &g_threadEnds[(reinterpret_cast<quintptr>(thread) >> 4) % sizeof g_threadEnds];
}

using RemoveObjectHook = void (*)(QObject *);
RemoveObjectHook g_nextRemoveHook = nullptr;

// An object destroyed with events still posted to it: after the hook Qt takes
// them out of its thread's posted-event list (removePostedEvents, under the
// list's lock) and compacts the list. So the removal takes the list's model
// first, as a delivery does. The count of an object's posted events is a
// public member of its data (read without instrumentation: Qt's posts write it
// inside Qt).
struct ObjectData : QObject
{
    static constexpr auto member = &ObjectData::d_ptr;
};

__attribute__((no_sanitize_thread)) bool hasPostedEvents(const QObject *object)
{
    const QObjectData *d = (object->*ObjectData::member).data();
    return d && d->postedEvents > 0;
}

void onObjectRemoved(QObject *object)
{
    __tsan_release(threadEndSlot(QThread::currentThread()));
    if (object && hasPostedEvents(object)) {
        void *list = postListSlot(object->thread());
        __tsan_acquire(list);
        __tsan_release(list);
    }
    if (g_nextRemoveHook)
        g_nextRemoveHook(object);
}

constexpr int kHookSize = 1;
constexpr int kHookQtVersion = 2;
constexpr int kHookRemoveObject = 4;

const bool g_removeHooked = [] {
    if (qtHookData[kHookSize] <= quintptr(kHookRemoveObject) || (qtHookData[kHookQtVersion] >> 16) != 5)
        return false;
    g_nextRemoveHook = reinterpret_cast<RemoveObjectHook>(qtHookData[kHookRemoveObject]);
    qtHookData[kHookRemoveObject] = reinterpret_cast<quintptr>(&onObjectRemoved);
    return true;
}();

} // namespace

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto real = qt<bool (*)(QThread *, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = real(this, deadline);
    if (ended) {
        __tsan_acquire(this);
        __tsan_acquire(threadEndSlot(this));
    }
    return ended;
}

bool QThread::wait(unsigned long time)
{
    static const auto real = qt<bool (*)(QThread *, unsigned long)>("_ZN7QThread4waitEm");
    const bool ended = real(this, time);
    if (ended) {
        __tsan_acquire(this);
        __tsan_acquire(threadEndSlot(this));
    }
    return ended;
}

// Work handed to a thread pool. Qt queues it and wakes a pool thread through
// its own lock. Every runnable our code (or QtConcurrent, or another of Qt's
// libraries) starts on a pool, of our own classes, of QRunnable::create or of
// the std::function overloads of start and tryStart, runs inside a wrapper
// (TsanQtPool.cpp) that acquires what was released once it was started, and
// releases what waitForDone acquires once the work ran and, where the pool
// owns it, was destroyed. All pools share the two sync objects. Qt's queue
// then holds the wrapper, so tryTake looks for the work among the wrappers
// still queued; a work taken back leaves its wrapper to run nothing. (Qt's
// waitForFinished of QtConcurrent::run's future finds no work of its own in
// the queue to run on the waiting thread: it waits for a pool thread.)
#include <QElapsedTimer>
#include <QRunnable>
#include <QThreadPool>

#include <functional>
#include <mutex>

//
// A pool keeps its queue and its idle threads in lists under its own lock;
// a pool thread adds itself to them between two works, inside Qt, and waits
// there, where the tool sees only the memory calls (the blocks the lists grow
// into, the copies that shift them) and none of Qt's locking: no edge placed
// from our side can come after one pool thread's last touch of a list and
// before another's. So a pool thread's reads and writes from the end of a
// work to the start of the next are left unchecked: there only Qt's own code
// runs (every work, and the destruction of what the pool owns, runs inside
// its wrapper). Its edges still count. A pool thread that leaves Qt's loop
// (it emits finished(), delivers the deferred deletes of objects our works
// made there, runs the thread's own destructors) is checked again from its
// first signal or event on. Its cost: a race of another thread's with Qt's
// own accesses of a pool thread there goes unreported. The starting side
// still holds one sync object for all pools around Qt's start, and a pool
// thread from the end of a work to the start of the next.
char g_tsanPoolStarts;
char g_tsanPoolDone;
QRunnable *vmcTsanPoolWrap(QRunnable *work, const void *pool);
void vmcTsanPoolUnwrap(QRunnable *wrapper);
bool vmcTsanPoolWaitForWrappers(const void *pool, int msecs);
bool vmcTsanPoolTakeBack(const QRunnable *work);

namespace {

char g_poolLock;

// 1: in a work handed over, 2: between two (unchecked), 0: neither.
class PoolThread
{
public:
    void between()
    {
        if (m_state == 2)
            return;
        m_state = 2;
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    }
    void leave(int state)
    {
        if (m_state == 2) {
            AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
            AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
        }
        m_state = state;
    }
    bool isBetween() const { return m_state == 2; }
    ~PoolThread() { leave(0); }

private:
    int m_state = 0;
};
thread_local PoolThread t_poolThread;

void leftPoolLoop()
{
    if (t_poolThread.isBetween())
        t_poolThread.leave(0);
}

// Around Qt's start of a runnable's wrapper: the pool's lock. Two starts on
// one pool are ordered as Qt's lock orders them (the second wakes a thread the
// first made, through a wait condition the first allocated), which acquiring
// before Qt's call cannot show: each pool's starts are serialised by a mutex
// of ours (picked by the pool's address; the calls inside Qt's start never
// start another work).
std::mutex g_poolStartLocks[64];

std::mutex &poolStartLock(const QThreadPool *pool)
{
    return g_poolStartLocks[(reinterpret_cast<quintptr>(pool) >> 4) % (sizeof g_poolStartLocks / sizeof g_poolStartLocks[0])];
}

class PoolStart
{
public:
    explicit PoolStart(const QThreadPool *pool)
        : m_lock(poolStartLock(pool))
    {
        __tsan_release(&g_tsanPoolStarts);
        __tsan_acquire(&g_poolLock);
    }
    ~PoolStart() { __tsan_release(&g_poolLock); }
    PoolStart(const PoolStart &) = delete;
    PoolStart &operator=(const PoolStart &) = delete;

private:
    std::lock_guard<std::mutex> m_lock;
};

} // namespace

void QThreadPool::start(QRunnable *runnable, int priority)
{
    static const auto real = qt<void (*)(QThreadPool *, QRunnable *, int)>("_ZN11QThreadPool5startEP9QRunnablei");
    if (!runnable)
        return;
    QRunnable *wrapper = vmcTsanPoolWrap(runnable, this);
    const PoolStart start(this);
    real(this, wrapper, priority);
}

bool QThreadPool::tryStart(QRunnable *runnable)
{
    static const auto real = qt<bool (*)(QThreadPool *, QRunnable *)>("_ZN11QThreadPool8tryStartEP9QRunnable");
    if (!runnable)
        return false;
    QRunnable *wrapper = vmcTsanPoolWrap(runnable, this);
    bool started;
    {
        const PoolStart start(this);
        started = real(this, wrapper);
    }
    if (!started)
        vmcTsanPoolUnwrap(wrapper);
    return started;
}

bool QThreadPool::tryTake(QRunnable *runnable)
{
    static const auto real = qt<bool (*)(QThreadPool *, QRunnable *)>("_ZN11QThreadPool7tryTakeEP9QRunnable");
    return runnable && (vmcTsanPoolTakeBack(runnable) || real(this, runnable));
}

// As Qt's own: the work in a runnable of its own, started as the others.
void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    if (functionToRun)
        start(QRunnable::create(std::move(functionToRun)), priority);
}

bool QThreadPool::tryStart(std::function<void()> functionToRun)
{
    if (!functionToRun)
        return false;
    QRunnable *runnable = QRunnable::create(std::move(functionToRun));
    if (tryStart(runnable))
        return true;
    delete runnable;
    return false;
}

// Qt's wait ends by waking the pool's idle threads, which the threads that
// started them made (a work that starts works makes pool threads), inside
// Qt, before the edges acquired on its return: so the pool's works are waited
// for first (their wrappers' end, TsanQtPool.cpp), and Qt's wait gets the
// time left.
bool QThreadPool::waitForDone(int msecs)
{
    static const auto real = qt<bool (*)(QThreadPool *, int)>("_ZN11QThreadPool11waitForDoneEi");
    QElapsedTimer waited;
    waited.start();
    if (vmcTsanPoolWaitForWrappers(this, msecs)) {
        __tsan_acquire(&g_poolLock);
        __tsan_acquire(&g_tsanPoolDone);
    }
    const bool done = real(this, msecs < 0 ? msecs : int(qMax<qint64>(0, msecs - waited.elapsed())));
    __tsan_acquire(&g_poolLock);
    if (done)
        __tsan_acquire(&g_tsanPoolDone);
    return done;
}

// The wrapper's edges of a work's start and end (TsanQtPool.cpp).
void vmcTsanPoolWorkBegins()
{
    t_poolThread.leave(1);
    __tsan_release(&g_poolLock);
}

void vmcTsanPoolWorkEnds()
{
    __tsan_acquire(&g_poolLock);
    t_poolThread.between();
}

// QtConcurrent's map and filter engines (blockingMap starts one and waits on its
// future). The engine hands itself to the pool and counts its threads out
// through Qt's own semaphore; each thread enters our code's iteration, which
// asks the engine whether it was cancelled before every block and once more
// after the last one. So the start releases on the engine, every such question
// acquires what came before and releases what the thread did so far (also on
// one object for all engines), and waiting on a future acquires that.
#include <QFutureInterfaceBase>
#include <QtConcurrent/qtconcurrentthreadengine.h>

namespace {
char g_concurrentWork;
} // namespace

void QtConcurrent::ThreadEngineBase::acquireBarrierSemaphore()
{
    static const auto real =
        qt<void (*)(ThreadEngineBase *)>("_ZN12QtConcurrent16ThreadEngineBase23acquireBarrierSemaphoreEv");
    __tsan_release(this);
    real(this);
}

bool QtConcurrent::ThreadEngineBase::isCanceled()
{
    static const auto real = qt<bool (*)(ThreadEngineBase *)>("_ZN12QtConcurrent16ThreadEngineBase10isCanceledEv");
    __tsan_release(&g_concurrentWork);
    __tsan_release(this);
    __tsan_acquire(this);
    return real(this);
}

void QFutureInterfaceBase::waitForFinished()
{
    static const auto real = qt<void (*)(QFutureInterfaceBase *)>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
    real(this);
    __tsan_acquire(&g_concurrentWork);
}

// Pictures handed between threads. QImage shares its pixels by a reference
// count that Qt drops inside its own library, where the tool cannot see the
// count: the thread that drops the last reference frees pixels that another
// thread read before it let its copy go. So the end of every copy (its
// destruction, or an assignment over it) releases what its thread did and
// acquires what the copies let go before it released; the freeing thread is
// then ordered after every reader that let go first. The last reference may
// also go inside Qt (a picture held in one of its own values, freed at exit),
// where no end of a copy is seen: so the pixels' block, which Qt frees with the
// picture, is noted as handed over as well (the table of onFreed), and its
// free acquires what the copies let go of before. The destructor is not
// redefined as one (that would destroy its base a second time): a plain
// function takes its symbol's name.
#include <QImage>

namespace {

void imageLetGo(QImage *image)
{
    if (QImageData *d = image->data_ptr()) {
        __tsan_release(d);
        __tsan_acquire(d);
        if (const uchar *pixels = const_cast<const QImage *>(image)->constBits()) {
            void *block = const_cast<uchar *>(pixels);
            __tsan_release(block);
            quintptr empty = 0;
            handedOverSlot(block).compare_exchange_strong(empty, reinterpret_cast<quintptr>(block),
                                                          std::memory_order_relaxed);
        }
    }
}

} // namespace

extern "C" void vmcTsanImageEnds(QImage *image) __asm__("_ZN6QImageD1Ev");
extern "C" void vmcTsanImageEndsBase(QImage *image) __asm__("_ZN6QImageD2Ev");

extern "C" void vmcTsanImageEnds(QImage *image)
{
    static const auto real = qt<void (*)(QImage *)>("_ZN6QImageD1Ev");
    imageLetGo(image);
    real(image);
}

extern "C" void vmcTsanImageEndsBase(QImage *image)
{
    static const auto real = qt<void (*)(QImage *)>("_ZN6QImageD2Ev");
    imageLetGo(image);
    real(image);
}

QImage &QImage::operator=(const QImage &image)
{
    static const auto real = qt<QImage &(*)(QImage *, const QImage &)>("_ZN6QImageaSERKS_");
    imageLetGo(this);
    return real(this, image);
}

