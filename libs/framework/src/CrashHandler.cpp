/*
 * Writes a small text record when a fatal signal hits the process, then lets that signal end it.
 * init does the Qt work in advance: it picks and creates the folder, fills the idle one of two
 * fixed buffers, installs the handlers once and publishes the buffer's index. onFatalSignal loads
 * that index and hands the buffer to writeRecord, which formats into stack buffers and writes to a
 * file descriptor. Until init has succeeded once, the index stays at -1 and no record is written.
 */
#include "framework/CrashHandler.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <atomic>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace {

// Everything the handler needs is prepared here, in fixed buffers, because a
// signal handler may not allocate, lock or call into Qt.
struct RecordSettings
{
    char folder[4096];
    char header[1024]; // "product: ...\nversion: ...\nterminal: ...\n"
};

RecordSettings g_settings[2];
std::atomic<int> g_activeSlot{-1};
// Set by the first fatal signal and never cleared, so a process writes at most one record, even if
// a different signal strikes during the writing.
std::atomic<bool> g_handling{false};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");
static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kAltStackSize = 64 * 1024;
alignas(16) char g_altStack[kAltStackSize];

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

// Async-signal-safe helpers: plain loops over caller-provided buffers.
size_t appendText(char *buffer, size_t used, size_t capacity, const char *text)
{
    // One byte is kept for the terminator, so text that is too long is cut. Callers must pass used
    // below capacity and feed the returned length into the next call.
    while (*text && used + 1 < capacity)
        buffer[used++] = *text++;
    buffer[used] = '\0';
    return used;
}

size_t appendNumber(char *buffer, size_t used, size_t capacity, long long value)
{
    char digits[24];
    int n = 0;
    // Negating in unsigned arithmetic keeps the smallest long long from overflowing.
    unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // Digits come out lowest first, so 507 is stored as 7, 0, 5 and copied back from the end. The
    // do loop runs at least once, which makes zero print as "0".
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v && n < int(sizeof(digits)));
    if (value < 0 && used + 1 < capacity)
        buffer[used++] = '-';
    while (n > 0 && used + 1 < capacity)
        buffer[used++] = digits[--n];
    buffer[used] = '\0';
    return used;
}

void writeAll(int fd, const char *text, size_t size)
{
    // write may accept only part of the data, so the loop goes on from where it stopped; an error
    // ends the attempt.
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0)
            return;
        text += n;
        size -= size_t(n);
    }
}

void writeRecord(int sig, const RecordSettings &settings)
{
    const long long pid = ::getpid();
    const long long now = ::time(nullptr);

    // The extra 64 bytes hold "/crash_", two numbers of at most 20 characters, "_" and ".txt", 52
    // characters in all, plus the terminator. Process 42 at time 1000 gives "/crash_42_1000.txt".
    char path[sizeof(settings.folder) + 64];
    size_t n = appendText(path, 0, sizeof(path), settings.folder);
    n = appendText(path, n, sizeof(path), "/crash_");
    n = appendNumber(path, n, sizeof(path), pid);
    n = appendText(path, n, sizeof(path), "_");
    n = appendNumber(path, n, sizeof(path), now);
    appendText(path, n, sizeof(path), ".txt");

    // Mode 0600 limits the record to the owner's access.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[256];
    n = appendText(line, 0, sizeof(line), "signal: ");
    n = appendNumber(line, n, sizeof(line), sig);
    n = appendText(line, n, sizeof(line), " (");
    n = appendText(line, n, sizeof(line), signalName(sig));
    n = appendText(line, n, sizeof(line), ")\npid: ");
    n = appendNumber(line, n, sizeof(line), pid);
    n = appendText(line, n, sizeof(line), "\ntime: ");
    n = appendNumber(line, n, sizeof(line), now);
    n = appendText(line, n, sizeof(line), "\n");
    writeAll(fd, line, n);
    writeAll(fd, settings.header, std::strlen(settings.header));
    static const char backtraceTitle[] = "backtrace:\n";
    writeAll(fd, backtraceTitle, sizeof(backtraceTitle) - 1);
    // A fixed array avoids allocation; a deeper stack is recorded only up to 64 frames.
    // backtrace_symbols_fd writes straight to the descriptor, whereas backtrace_symbols would call
    // malloc.
    void *frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

void onFatalSignal(int sig, siginfo_t *, void *)
{
    // A fault inside the handler itself goes straight to the default action.
    if (!g_handling.exchange(true)) {
        const int slot = g_activeSlot.load();
        if (slot >= 0)
            writeRecord(sig, g_settings[slot]);
    }
    // SA_RESETHAND already restored the default action; the raised signal is
    // delivered as soon as the handler returns and ends the process.
    ::raise(sig);
}

// Copies text for the record: printable, one line, bounded, never split
// inside a UTF-8 sequence.
QByteArray recordLine(const char *label, const QString &value)
{
    QByteArray bytes = value.toUtf8().left(200);
    while (!bytes.isEmpty() && (uchar(bytes.back()) & 0xC0) == 0x80)
        bytes.chop(1);
    if (!bytes.isEmpty() && (uchar(bytes.back()) & 0xC0) == 0xC0)
        bytes.chop(1);
    // Control characters, line breaks included, become '?', so a value cannot start a line of its
    // own in the record.
    for (char &c : bytes) {
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            c = '?';
    }
    return QByteArray(label) + ": " + bytes + '\n';
}

bool installHandlers()
{
    stack_t current;
    // An alternate stack belongs to the calling thread alone. One that is already set up is kept.
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t alt;
        alt.ss_sp = g_altStack;
        alt.ss_size = kAltStackSize;
        alt.ss_flags = 0;
        ::sigaltstack(&alt, nullptr); // without it a stack overflow still kills, just unrecorded
    }
    // Loads the unwinder now: its first use may allocate, which a handler must not.
    void *frame[1];
    ::backtrace(frame, 1);

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &onFatalSignal;
    // SA_ONSTACK moves the handler to the alternate stack, which it needs when the normal one has
    // overflowed.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) {
        // Handlers set before a failure stay installed, but init then never publishes a slot, so
        // they only raise the signal again.
        if (::sigaction(sig, &action, nullptr) != 0)
            return false;
    }
    return true;
}

} // namespace

bool CZoCrashHandler::init(const CZoCrashSettingInfo &info)
{
    QString folder = info.dumpFolder;
    if (folder.isEmpty()) {
        QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (cache.isEmpty())
            cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (cache.isEmpty())
            return false;
        folder = cache + QStringLiteral("/crash");
    }
    // Made absolute now, so a later change of working directory does not move the records.
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    const QByteArray folderBytes = QFile::encodeName(folder);
    // The folder is created here because the handler only opens the file. A path of 4095 bytes
    // still fits with its terminator; 4096 is refused.
    if (!QDir().mkpath(folder) || folderBytes.size() >= int(sizeof(RecordSettings::folder)))
        return false;

    const QByteArray header = recordLine("product", info.product) + recordLine("version", info.version)
                              + recordLine("terminal", info.terminalCode);

    // Fill the slot the handler is not reading, then switch over atomically.
    const int next = g_activeSlot.load() == 0 ? 1 : 0;
    RecordSettings &slot = g_settings[next];
    // Zeroing the slot supplies the terminators for both strings copied below.
    std::memset(&slot, 0, sizeof(slot));
    std::memcpy(slot.folder, folderBytes.constData(), size_t(folderBytes.size()));
    // Three lines with at most 200 value bytes each come to 631 bytes at most, so the header fits.
    std::memcpy(slot.header, header.constData(), size_t(qMin<int>(header.size(), sizeof(slot.header) - 1)));

    // Runs on the first call that gets this far; later calls reuse the result, a failure included.
    static const bool installed = installHandlers();
    if (!installed)
        return false;
    // Published last, once the slot is complete. A later init that fails before this point leaves
    // the earlier settings in force.
    g_activeSlot.store(next);
    return true;
}

QString CZoCrashHandler::recordFolder()
{
    const int slot = g_activeSlot.load();
    return slot < 0 ? QString() : QFile::decodeName(g_settings[slot].folder);
}
