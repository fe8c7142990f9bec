// Linked into every test executable of the ThreadSanitizer folder only, next
// to TsanQtSync.cpp: Qt structures shared between threads that Qt guards with
// its own futex locks or share counts, the tool cannot see, for the calls our
// code (or another Qt library) makes into Qt's exported functions.
//
// Only declarations are taken from Qt's headers here, never a JSON or
// settings class: their destructors and constructors are defined below under
// their exported names, and forward to Qt's own.
#include <QObject>

#include "TsanShim.h"

#include <dlfcn.h>
#include <sys/prctl.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>


namespace {

using vmctsan::qt;

// ---- connections ------------------------------------------------------------------------
//
// A sender's connection list is grown, read and pruned under Qt's signal-slot
// lock for that sender. Objects made on several threads connect to one shared
// sender (every network access manager to Qt's process-wide bearer manager, on
// whichever thread makes it), so connecting and disconnecting also take one of
// a fixed set of our own locks, picked by the sender's address, which the tool
// sees. A connect made inside another (a connectNotify that connects) takes
// none, so no two of them are ever held at once; and as a connectNotify may
// wait for another thread that connects, a lock not had within a while is
// gone without (that connect only loses its edge). A disconnect also tells
// the emissions of its sender on other threads, which may free what it broke
// (vmcTsanDisconnecting).
std::mutex g_connectionLocks[64];
thread_local int t_connecting = 0;

std::mutex *takenWithin(std::mutex &lock, std::chrono::milliseconds patience)
{
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= until)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return &lock;
}

class ConnectionListLock
{
public:
    explicit ConnectionListLock(const QObject *sender)
        : m_lock(t_connecting++ == 0 && sender
                     ? takenWithin(g_connectionLocks[(reinterpret_cast<quintptr>(sender) >> 4)
                                                     % (sizeof g_connectionLocks / sizeof g_connectionLocks[0])],
                                   std::chrono::milliseconds(200))
                     : nullptr)
    {
    }
    ~ConnectionListLock()
    {
        if (m_lock)
            m_lock->unlock();
        --t_connecting;
    }
    ConnectionListLock(const ConnectionListLock &) = delete;
    ConnectionListLock &operator=(const ConnectionListLock &) = delete;

private:
    std::mutex *m_lock;
};

// ---- values Qt shares between copies ------------------------------------------------------
//
// Qt's JSON values share their containers between copies and count the copies
// inside Qt. The thread that lets the last copy go frees blocks that another
// thread read through its own copy before it let that go (a cache's list on
// the GUI thread and the copy handed to a saving thread), an order the tool
// cannot see. The frees inside these destructors are left unchecked; our own
// reads and writes of the values stay checked.
// Leaves the thread's reads and writes (and so its frees) unchecked while it
// lives.
class UncheckedAccesses
{
public:
    UncheckedAccesses()
    {
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    }
    ~UncheckedAccesses()
    {
        AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    }
    UncheckedAccesses(const UncheckedAccesses &) = delete;
    UncheckedAccesses &operator=(const UncheckedAccesses &) = delete;
};

using Destructor = void (*)(void *);

// ---- settings files -----------------------------------------------------------------------
//
// QSettings objects of one file on several threads share Qt's parsed copy of
// it, found in and returned to a process-wide cache under Qt's lock when a
// settings object is made and destroyed. Making and destroying one also takes
// this lock, which the tool sees.
std::mutex g_settingsLock;

} // namespace

QMetaObject::Connection QObject::connect(const QObject *sender, const char *signal, const QObject *receiver,
                                         const char *method, Qt::ConnectionType type)
{
    static const auto real = qt<QMetaObject::Connection (*)(const QObject *, const char *, const QObject *,
                                                            const char *, Qt::ConnectionType)>(
        "_ZN7QObject7connectEPKS_PKcS1_S3_N2Qt14ConnectionTypeE");
    ConnectionListLock lock(sender);
    return real(sender, signal, receiver, method, type);
}

QMetaObject::Connection QObject::connectImpl(const QObject *sender, void **signal, const QObject *receiver,
                                             void **slotPtr, QtPrivate::QSlotObjectBase *slot,
                                             Qt::ConnectionType type, const int *types,
                                             const QMetaObject *senderMetaObject)
{
    static const auto real = qt<QMetaObject::Connection (*)(const QObject *, void **, const QObject *, void **,
                                                            QtPrivate::QSlotObjectBase *, Qt::ConnectionType,
                                                            const int *, const QMetaObject *)>(
        "_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject");
    ConnectionListLock lock(sender);
    return real(sender, signal, receiver, slotPtr, slot, type, types, senderMetaObject);
}

bool QObject::disconnect(const QObject *sender, const char *signal, const QObject *receiver, const char *method)
{
    static const auto real = qt<bool (*)(const QObject *, const char *, const QObject *, const char *)>(
        "_ZN7QObject10disconnectEPKS_PKcS1_S3_");
    ConnectionListLock lock(sender);
    vmcTsanDisconnecting(sender);
    return real(sender, signal, receiver, method);
}

bool QObject::disconnect(const QObject *sender, const QMetaMethod &signal, const QObject *receiver,
                         const QMetaMethod &method)
{
    static const auto real = qt<bool (*)(const QObject *, const QMetaMethod &, const QObject *, const QMetaMethod &)>(
        "_ZN7QObject10disconnectEPKS_RK11QMetaMethodS1_S4_");
    ConnectionListLock lock(sender);
    vmcTsanDisconnecting(sender);
    return real(sender, signal, receiver, method);
}

bool QObject::disconnectImpl(const QObject *sender, void **signal, const QObject *receiver, void **slot,
                             const QMetaObject *senderMetaObject)
{
    static const auto real = qt<bool (*)(const QObject *, void **, const QObject *, void **, const QMetaObject *)>(
        "_ZN7QObject14disconnectImplEPKS_PPvS1_S3_PK11QMetaObject");
    ConnectionListLock lock(sender);
    vmcTsanDisconnecting(sender);
    return real(sender, signal, receiver, slot, senderMetaObject);
}

// The complete-object destructors our code calls, by their exported names
// (the classes' own declarations are not seen in this file).
#define VMC_TSAN_SHARED_VALUE_END(name, mangled)                                                                   \
    extern "C" void name(void *self) __asm__(mangled);                                                           \
    extern "C" void name(void *self)                                                                             \
    {                                                                                                            \
        static const auto real = qt<Destructor>(mangled);                                                        \
        UncheckedAccesses unchecked;                                                                             \
        real(self);                                                                                              \
    }

VMC_TSAN_SHARED_VALUE_END(vmcTsanJsonObjectEnd, "_ZN11QJsonObjectD1Ev")
VMC_TSAN_SHARED_VALUE_END(vmcTsanJsonArrayEnd, "_ZN10QJsonArrayD1Ev")
VMC_TSAN_SHARED_VALUE_END(vmcTsanJsonValueEnd, "_ZN10QJsonValueD1Ev")
VMC_TSAN_SHARED_VALUE_END(vmcTsanJsonDocumentEnd, "_ZN13QJsonDocumentD1Ev")

#undef VMC_TSAN_SHARED_VALUE_END

extern "C" void vmcTsanSettingsMade(void *self, const QString &fileName, int format, QObject *parent) __asm__(
    "_ZN9QSettingsC1ERK7QStringNS_6FormatEP7QObject");
extern "C" void vmcTsanSettingsMade(void *self, const QString &fileName, int format, QObject *parent)
{
    static const auto real = qt<void (*)(void *, const QString &, int, QObject *)>(
        "_ZN9QSettingsC1ERK7QStringNS_6FormatEP7QObject");
    std::lock_guard<std::mutex> lock(g_settingsLock);
    real(self, fileName, format, parent);
}

extern "C" void vmcTsanSettingsEnd(void *self) __asm__("_ZN9QSettingsD1Ev");
extern "C" void vmcTsanSettingsEnd(void *self)
{
    static const auto real = qt<Destructor>("_ZN9QSettingsD1Ev");
    std::lock_guard<std::mutex> lock(g_settingsLock);
    real(self);
}

// ---- threads and libraries left unchecked ------------------------------------------------
namespace {

// The sound server's client runs its main loop on a thread of its own (named
// by the client library as it starts, before its first allocation), where Qt's
// audio back end's callbacks store the server's answers (the default device's
// name), which the back end reads on our threads, ordered by the client
// library's locks and waits that the tool does not see. Nothing of ours runs
// there: its reads and writes are left unchecked, known at the thread's first
// allocation.
thread_local bool t_threadKnown = false;

void onAllocated(const volatile void *, std::size_t)
{
    if (t_threadKnown)
        return;
    // First, as the unchecking object's registration allocates too.
    t_threadKnown = true;
    char name[16] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0);
    if (std::strcmp(name, "threaded-ml") == 0) {
        static thread_local UncheckedAccesses unchecked;
        (void)unchecked;
    }
}

void onFreed(const volatile void *) {}

[[maybe_unused]] const bool g_threadsWatched = __sanitizer_install_malloc_and_free_hooks(onAllocated, onFreed) != 0;

// The suppressions leave FFmpeg's utility library unchecked (called_from_lib),
// and the tool stops a process that unloads a library named there; the
// package controller's run-time probe loads and unloads it. So it is loaded
// here, before any test runs, and never let go.
[[maybe_unused]] const bool g_videoRuntimeKept = dlopen("libavutil.so.57", RTLD_NOW | RTLD_NODELETE) != nullptr;

} // namespace
