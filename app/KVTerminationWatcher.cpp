/*
 * Carries SIGTERM and SIGINT from the signal handler into the Qt event loop, where ordinary code
 * may run. The handler writes the signal number as one byte into a socket pair, and a notifier on
 * the other end leads to readSignals(). Call installHandlers() before constructing a watcher:
 * without the pair the constructor sets up no notifier, and that watcher stays silent.
 */
#include "app/KVTerminationWatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is read by the watcher, [1] written by the handlers.
int s_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int signalNumber)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // Only async-signal-safe calls here; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

bool CKVTerminationWatcher::installHandlers()
{
    if (s_pipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pipe) != 0)
        return false;
    ::fcntl(s_pipe[0], F_SETFL, ::fcntl(s_pipe[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(s_pipe[1], F_SETFL, ::fcntl(s_pipe[1], F_GETFL) | O_NONBLOCK);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

CKVTerminationWatcher::CKVTerminationWatcher(QObject *parent)
    : QObject(parent)
{
    if (s_pipe[0] < 0)
        return;
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CKVTerminationWatcher::readSignals);
}

CKVTerminationWatcher::~CKVTerminationWatcher() = default;

void CKVTerminationWatcher::readSignals()
{
    char byte = 0;
    // Empties the socket, emitting once per byte, so SIGTERM arrives as 15. The non-blocking read
    // ends the loop when nothing is left.
    while (::read(s_pipe[0], &byte, 1) == 1)
        emit terminationRequested(int(byte));
}
