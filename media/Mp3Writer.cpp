/*
 * Turns PCM into MP3 through LAME, one block of samples at a time, with each encoded block going
 * straight to the file through put(). A call to open() must succeed before write(), and close()
 * must follow to flush the encoder and judge the result. A non-null m_lame marks an encoding in
 * progress, and m_failed, once set, blocks further writes and makes close() remove the file.
 */
#include "media/Mp3Writer.h"

#include <lame/lame.h>

#include <QtEndian>

#include <vector>

namespace {

// Samples encoded per call: the output buffer LAME asks for stays small.
constexpr int kMp3Block = 8192;

} // namespace

CMp3Writer::CMp3Writer() = default;

CMp3Writer::~CMp3Writer()
{
    // An encoding that close() never ended leaves no partial file behind.
    if (m_lame)
        abandon();
}

bool CMp3Writer::open(const QString &path, int sampleRate, int channels, int quality)
{
    if (m_lame || (channels != 1 && channels != 2) || sampleRate <= 0)
        return false;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    m_lame = lame_init();
    if (!m_lame) {
        m_file.close();
        m_file.remove();
        return false;
    }
    lame_set_in_samplerate(m_lame, sampleRate);
    lame_set_num_channels(m_lame, channels);
    lame_set_quality(m_lame, quality);
    if (lame_init_params(m_lame) < 0) {
        abandon();
        return false;
    }
    m_channels = channels;
    m_written = 0;
    m_failed = false;
    return true;
}

bool CMp3Writer::put(const unsigned char *data, int count)
{
    // LAME reports an error as a negative count, so its result can be passed in unchecked; 0 is a
    // success, as the encoder may hold samples back.
    if (count < 0) {
        m_failed = true;
        return false;
    }
    if (count > 0 && m_file.write(reinterpret_cast<const char *>(data), count) != count) {
        m_failed = true;
        return false;
    }
    m_written += count;
    return true;
}

bool CMp3Writer::write(const char *data, qint64 count)
{
    if (!m_lame || m_failed || !data || count < 0)
        return false;
    const int frameBytes = 2 * m_channels;
    // Bytes after the last whole frame are not encoded: 10 bytes of stereo give 2 frames.
    const qint64 frames = count / frameBytes;
    std::vector<short> leftSamples(kMp3Block);
    std::vector<short> rightSamples(kMp3Block);
    // LAME's worst case for n samples is 1.25 * n + 7200 bytes: 17440 for a block of 8192.
    std::vector<unsigned char> mp3(size_t(1.25 * kMp3Block + 7200));
    const auto *p = reinterpret_cast<const uchar *>(data);
    for (qint64 done = 0; done < frames;) {
        const int n = int(std::min<qint64>(kMp3Block, frames - done));
        for (int i = 0; i < n; ++i, p += frameBytes) {
            leftSamples[size_t(i)] = qFromLittleEndian<qint16>(p);
            rightSamples[size_t(i)] = m_channels == 2 ? qFromLittleEndian<qint16>(p + 2) : leftSamples[size_t(i)];
        }
        const int encoded = lame_encode_buffer(m_lame, leftSamples.data(), rightSamples.data(), n, mp3.data(),
                                               int(mp3.size()));
        if (!put(mp3.data(), encoded))
            return false;
        done += n;
    }
    return true;
}

bool CMp3Writer::close()
{
    if (!m_lame)
        return false;
    bool ok = !m_failed;
    if (ok) {
        std::vector<unsigned char> mp3(7200);
        ok = put(mp3.data(), lame_encode_flush(m_lame, mp3.data(), int(mp3.size())));
    }
    lame_close(m_lame);
    m_lame = nullptr;
    ok = m_file.flush() && ok;
    m_file.close();
    ok = ok && m_file.error() == QFileDevice::NoError;
    if (!ok)
        m_file.remove();
    return ok;
}

void CMp3Writer::abandon()
{
    lame_close(m_lame);
    m_lame = nullptr;
    m_file.close();
    m_file.remove();
}
