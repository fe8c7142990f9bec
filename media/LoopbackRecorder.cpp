#include "media/LoopbackRecorder.h"

#include <QFile>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <cmath>
#include <vector>

std::atomic<int> CLoopbackRecorder::s_lateWrites{0};

namespace {

// About 50 ms of sound a read, so that a stop is seen soon.
constexpr int kFramesPerRead = CLoopbackRecorder::kSampleRate / 20;

// The sound server to ask: the one the environment names, else the user's own
// socket. Naming it keeps the library from starting a server of its own.
QByteArray soundServer()
{
    const QByteArray named = qgetenv("PULSE_SERVER");
    if (!named.isEmpty())
        return named;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString socket = QString::fromLocal8Bit(runtime) + QStringLiteral("/pulse/native");
    if (runtime.isEmpty() || !QFile::exists(socket))
        return QByteArray();
    return QByteArray("unix:") + QFile::encodeName(socket);
}

} // namespace

CLoopbackRecorder::CLoopbackRecorder() = default;

CLoopbackRecorder::~CLoopbackRecorder()
{
    stop();
    if (m_stream)
        pa_simple_free(m_stream);
}

qint16 CLoopbackRecorder::floatToSample(float s)
{
    if (!(s == s)) // NaN
        return 0;
    const float clamped = s > 1.0f ? 1.0f : s < -1.0f ? -1.0f : s;
    return qint16(std::floor(clamped * 32767.0f));
}

int CLoopbackRecorder::init()
{
    if (m_stream)
        return 0;
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = kSampleRate;
    spec.channels = kChannels;
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.fragsize = uint32_t(kFramesPerRead * kChannels * sizeof(float));
    const QByteArray server = soundServer();
    if (server.isEmpty()) {
        std::printf("Failed to find a sound server\n");
        std::fflush(stdout);
        m_lastResult = -2;
        return m_lastResult;
    }
    int error = 0;
    m_stream = pa_simple_new(server.constData(), "velmoracode", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                             "presentation sound", &spec, nullptr, &attr, &error);
    if (!m_stream) {
        std::printf("Failed to open the sound server's monitor: %s\n", pa_strerror(error));
        std::fflush(stdout);
        m_lastResult = -1;
        return m_lastResult;
    }
    m_lastResult = 0;
    return 0;
}

int CLoopbackRecorder::start(const QString &file)
{
    if (!m_stream)
        return m_lastResult < 0 ? m_lastResult : -1;
    stop();
    m_stopFlag = false;
    {
        std::lock_guard<std::mutex> lock(m_fileLock);
        m_file = std::fopen(QFile::encodeName(file).constData(), "wb");
        m_recording = m_file != nullptr;
    }
    int error = 0;
    // Sound buffered before this start belongs to no show.
    pa_simple_flush(m_stream, &error);
    m_thread = std::thread(&CLoopbackRecorder::captureLoop, this);
    return 0;
}

void CLoopbackRecorder::captureLoop()
{
    std::vector<float> samples(size_t(kFramesPerRead) * kChannels);
    std::vector<qint16> pcm(samples.size());
    while (!m_stopFlag.load()) {
        int error = 0;
        if (pa_simple_read(m_stream, samples.data(), samples.size() * sizeof(float), &error) < 0) {
            std::printf("Failed to read the captured sound: %s\n", pa_strerror(error));
            std::fflush(stdout);
            return;
        }
        if (!m_recording.load())
            continue;
        for (size_t i = 0; i < samples.size(); ++i)
            pcm[i] = floatToSample(samples[i]);
        std::lock_guard<std::mutex> lock(m_fileLock);
        if (!m_file) {
            ++s_lateWrites;
            continue;
        }
        std::fwrite(pcm.data(), sizeof(qint16), pcm.size(), m_file);
        std::fflush(m_file);
    }
}

int CLoopbackRecorder::stop()
{
    m_stopFlag = true;
    m_recording = false;
    // The thread may be inside a write: the file closes only once it has ended.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_fileLock);
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    return m_stream ? 0 : m_lastResult;
}
