/*
 * Drives a PulseAudio main loop by hand to record the default output's monitor. init connects and
 * leaves a corked stream behind; start opens the file, uncorks the stream and hands the loop to a
 * capture thread, which dispatches events, drains buffers and pads gaps until stop sets the flag
 * and joins it. m_framesWritten, set against the time since m_startedAt, tells how much silence is
 * owed. init has to succeed before start can record; after a failure its code stays in
 * m_lastResult for start and stop to return.
 */
#include "media/LoopbackRecorder.h"

#include <QFile>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <cmath>
#include <vector>

std::atomic<int> CLoopbackRecorder::s_lateWrites{0};

namespace {

// How often the capture thread looks at its stop flag and at the clock.
constexpr int kWakeMs = 50;
// Behind the clock by more than this, the capture writes silence.
constexpr int kSilenceAfterMs = 200;
// How long init waits for the server.
constexpr int kConnectMs = 3000;

// The sound server to ask: the one the environment names, else the user's own
// socket. Naming it keeps the library from starting a server of its own.
QByteArray soundServer()
{
    const QByteArray named = qgetenv("PULSE_SERVER");
    if (!named.isEmpty())
        return named;
    // A runtime directory of /run/user/1000 gives "unix:/run/user/1000/pulse/native", provided
    // that socket exists. An empty result makes init give up with -2 before it creates a loop.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString socket = QString::fromLocal8Bit(runtime) + QStringLiteral("/pulse/native");
    if (runtime.isEmpty() || !QFile::exists(socket))
        return QByteArray();
    return QByteArray("unix:") + QFile::encodeName(socket);
}

void say(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

} // namespace

CLoopbackRecorder::CLoopbackRecorder() = default;

CLoopbackRecorder::~CLoopbackRecorder()
{
    // The capture thread uses the loop and the stream, so it has to be joined before release frees
    // them.
    stop();
    release();
}

// Frees in reverse order of creation, because the stream depends on the context and the context on
// the loop's API. Each pointer is nulled, so a second call does nothing and init can try again
// after a failure.
void CLoopbackRecorder::release()
{
    if (m_stream) {
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_loop) {
        pa_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

qint16 CLoopbackRecorder::floatToSample(float s)
{
    // NaN fails both comparisons of the clamp and would reach the integer conversion, which is
    // undefined for it.
    if (!(s == s)) // NaN
        return 0;
    const float clamped = s > 1.0f ? 1.0f : s < -1.0f ? -1.0f : s;
    // floor rounds towards minus infinity: 0.5 gives 16383, -0.5 gives -16384, and -1.0 gives
    // -32767, so -32768 does not occur.
    return qint16(std::floor(clamped * 32767.0f));
}

// Polls the state between loop iterations instead of registering callbacks. ready is tested first,
// so a state reached in the last iteration still counts after the deadline. The prepare timeout is
// in microseconds: each poll sleeps at most 50 ms, which bounds how late the deadline is noticed.
bool CLoopbackRecorder::waitUntil(bool (*ready)(CLoopbackRecorder *), bool (*failed)(CLoopbackRecorder *))
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectMs);
    while (!ready(this)) {
        if (failed(this) || std::chrono::steady_clock::now() > deadline)
            return false;
        if (pa_mainloop_prepare(m_loop, kWakeMs * 1000) < 0 || pa_mainloop_poll(m_loop) < 0
            || pa_mainloop_dispatch(m_loop) < 0)
            return false;
    }
    return true;
}

// Answers -2 without a server, -3 when the context fails and -4 when the stream fails. Failures
// past the server lookup call release, so a non-null m_stream afterwards means the capture is
// ready, and a repeated call returns 0 at once.
int CLoopbackRecorder::init()
{
    if (m_stream)
        return 0;
    const QByteArray server = soundServer();
    if (server.isEmpty()) {
        say("Failed to find a sound server");
        return m_lastResult = -2;
    }
    m_loop = pa_mainloop_new();
    m_context = m_loop ? pa_context_new(pa_mainloop_get_api(m_loop), "velmoracode") : nullptr;
    if (!m_context || pa_context_connect(m_context, server.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        say("Failed to connect to the sound server");
        release();
        return m_lastResult = -3;
    }
    const bool connected = waitUntil(
        [](CLoopbackRecorder *r) { return pa_context_get_state(r->m_context) == PA_CONTEXT_READY; },
        [](CLoopbackRecorder *r) { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(r->m_context)); });
    if (!connected) {
        say("Failed to connect to the sound server");
        release();
        return m_lastResult = -3;
    }
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = kSampleRate;
    spec.channels = kChannels;
    m_stream = pa_stream_new(m_context, "presentation sound", &spec, nullptr);
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    // One fragment holds one wake interval: 2205 frames of 2 floats, or 17640 bytes.
    attr.fragsize = uint32_t(kSampleRate * kWakeMs / 1000 * kChannels * sizeof(float));
    if (!m_stream
        || pa_stream_connect_record(m_stream, "@DEFAULT_MONITOR@", &attr, PA_STREAM_ADJUST_LATENCY) < 0
        || !waitUntil([](CLoopbackRecorder *r) { return pa_stream_get_state(r->m_stream) == PA_STREAM_READY; },
                      [](CLoopbackRecorder *r) { return !PA_STREAM_IS_GOOD(pa_stream_get_state(r->m_stream)); })) {
        say("Failed to record the default output's monitor");
        release();
        return m_lastResult = -4;
    }
    // Nothing is taken until a start.
    pa_operation *cork = pa_stream_cork(m_stream, 1, nullptr, nullptr);
    if (cork)
        pa_operation_unref(cork);
    return m_lastResult = 0;
}

int CLoopbackRecorder::start(const QString &file)
{
    if (!m_stream)
        return m_lastResult < 0 ? m_lastResult : -1;
    // Joins a previous capture first: assigning to a std::thread that is still joinable would
    // terminate the program. stop also raises m_stopFlag, so the flag is cleared only after it.
    stop();
    m_stopFlag = false;
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        m_file = std::fopen(QFile::encodeName(file).constData(), "wb");
        m_recording = m_file != nullptr;
    }
    // The counter and the start time are set before the thread exists, so it can use them without
    // a lock.
    m_framesWritten = 0;
    m_startedAt = std::chrono::steady_clock::now();
    // Sound held from before this start belongs to no show.
    if (pa_operation *flush = pa_stream_flush(m_stream, nullptr, nullptr))
        pa_operation_unref(flush);
    if (pa_operation *cork = pa_stream_cork(m_stream, 0, nullptr, nullptr))
        pa_operation_unref(cork);
    m_thread = std::thread(&CLoopbackRecorder::captureLoop, this);
    return 0;
}

void CLoopbackRecorder::writeFrames(const qint16 *samples, size_t frames)
{
    if (!m_recording.load() || frames == 0)
        return;
    // The lock keeps stop from closing the file in the middle of a write.
    std::lock_guard<std::mutex> lock(m_fileLock);
    if (!m_file) {
        ++s_lateWrites;
        return;
    }
    std::fwrite(samples, sizeof(qint16) * kChannels, frames, m_file);
    m_framesWritten += qint64(frames);
}

// Compares the frames due by the clock with those written. With nothing written, 100 ms owes 4410
// frames, under the 8820 (200 ms) tolerated as ordinary delay; 300 ms owes 13230, written as three
// blocks of 4410. whole drops the tolerance for the final fill.
void CLoopbackRecorder::padTo(std::chrono::steady_clock::time_point now, bool whole)
{
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_startedAt).count();
    const qint64 due = ms * kSampleRate / 1000;
    const qint64 behind = due - m_framesWritten;
    if (behind <= 0 || (!whole && behind < qint64(kSampleRate) * kSilenceAfterMs / 1000))
        return;
    static const std::vector<qint16> silence(size_t(kSampleRate) / 10 * kChannels, 0);
    for (qint64 left = behind; left > 0;) {
        const size_t frames = size_t(std::min<qint64>(left, qint64(silence.size() / kChannels)));
        writeFrames(silence.data(), frames);
        left -= qint64(frames);
    }
}

void CLoopbackRecorder::takeSound()
{
    std::vector<qint16> pcm;
    while (pa_stream_readable_size(m_stream) > 0) {
        const void *data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(m_stream, &data, &bytes) < 0) {
            say("Failed to get buffer");
            return;
        }
        // Zero bytes means the buffer is empty, and such a peek must not be followed by a drop.
        if (bytes == 0)
            break;
        // A hole (data null) is sound the server dropped: silence.
        const size_t samples = bytes / sizeof(float);
        pcm.resize(samples);
        const float *floats = static_cast<const float *>(data);
        for (size_t i = 0; i < samples; ++i)
            pcm[i] = floats ? floatToSample(floats[i]) : 0;
        // Without the drop the next peek would return the same fragment again.
        pa_stream_drop(m_stream);
        writeFrames(pcm.data(), samples / kChannels);
    }
}

void CLoopbackRecorder::captureLoop()
{
    while (!m_stopFlag.load()) {
        if (pa_mainloop_prepare(m_loop, kWakeMs * 1000) < 0 || pa_mainloop_poll(m_loop) < 0
            || pa_mainloop_dispatch(m_loop) < 0) {
            say("Failed to get next data packet size");
            break;
        }
        // Sound that has arrived is counted before padTo measures the gap; the other way round,
        // silence could be written ahead of it.
        takeSound();
        padTo(std::chrono::steady_clock::now(), false);
    }
    // The file ends when the capture was stopped, also after a silent stretch.
    padTo(std::chrono::steady_clock::now(), true);
    std::lock_guard<std::mutex> lock(m_fileLock);
    if (m_file)
        std::fflush(m_file);
}

int CLoopbackRecorder::stop()
{
    m_stopFlag = true;
    // The thread may be inside a write: the file closes only once it has ended.
    if (m_thread.joinable()) {
        // Cuts short a poll that could otherwise sleep up to 50 ms.
        if (m_loop)
            pa_mainloop_wakeup(m_loop);
        m_thread.join();
    }
    // Cleared only after the join, because the thread's last padTo still writes through
    // writeFrames, which ignores frames once this is false.
    m_recording = false;
    if (m_stream) {
        if (pa_operation *cork = pa_stream_cork(m_stream, 1, nullptr, nullptr))
            pa_operation_unref(cork);
    }
    std::lock_guard<std::mutex> lock(m_fileLock);
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    return m_stream ? 0 : m_lastResult;
}
