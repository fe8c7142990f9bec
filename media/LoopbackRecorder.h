#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

struct pa_context;
struct pa_mainloop;
struct pa_stream;

// Captures what the computer plays (the sound server's default output, through
// its monitor source) into a headerless file of signed 16-bit little-endian
// stereo samples, on a thread of its own. A monitor gives nothing while nothing
// plays: those stretches are written as silence, so the file keeps time with
// the show. Without a sound server init fails and start and stop do nothing but
// answer the failure.
class CLoopbackRecorder
{
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    CLoopbackRecorder();
    ~CLoopbackRecorder();
    CLoopbackRecorder(const CLoopbackRecorder &) = delete;
    CLoopbackRecorder &operator=(const CLoopbackRecorder &) = delete;

    // 0 when the capture is ready, a negative code otherwise.
    int init();
    // Opens `file` (truncating) and starts capturing; 0 when capturing.
    int start(const QString &file);
    // Stops the capture thread, waits for it, then closes the file.
    int stop();
    int sampleRate() const { return kSampleRate; }
    int channels() const { return kChannels; }
    bool isCapturing() const { return m_thread.joinable(); }

    // The server's float samples as 16-bit integers: s × 32767, clamped to ±1.
    static qint16 floatToSample(float s);
    // Test hook: writes the capture thread tried after the file was closed.
    static int lateWrites() { return s_lateWrites.load(); }

private:
    void captureLoop();
    // Runs the sound server's loop until `ready` answers true or it fails.
    bool waitUntil(bool (*ready)(CLoopbackRecorder *), bool (*failed)(CLoopbackRecorder *));
    void takeSound();
    void writeFrames(const qint16 *samples, size_t frames);
    // Silence up to `now` when the capture is more than a moment behind it.
    void padTo(std::chrono::steady_clock::time_point now, bool whole);
    void release();

    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    int m_lastResult = -1;
    std::thread m_thread;
    std::atomic<bool> m_stopFlag{false};
    std::atomic<bool> m_recording{false};
    std::mutex m_fileLock;
    std::FILE *m_file = nullptr;
    // Frames written since start, and when it started (capture thread only).
    qint64 m_framesWritten = 0;
    std::chrono::steady_clock::time_point m_startedAt;
    static std::atomic<int> s_lateWrites;
};
