#pragma once

#include <QFile>
#include <QString>

#include <memory>

struct lame_global_struct;

// Encodes signed 16-bit PCM (one or two channels, frames interleaved) into an
// MP3 file. Every step answers whether it worked: a file that cannot be made
// or written stops the encoding, and what was written is removed.
class CMp3Writer
{
public:
    CMp3Writer();
    ~CMp3Writer();
    CMp3Writer(const CMp3Writer &) = delete;
    CMp3Writer &operator=(const CMp3Writer &) = delete;

    bool open(const QString &path, int sampleRate, int channels, int quality);
    bool write(const char *data, qint64 count);
    // Flushes the encoder and closes the file; false when any step failed.
    bool close();
    qint64 bytesWritten() const { return m_written; }

private:
    bool put(const unsigned char *data, int count);
    void abandon();

    lame_global_struct *m_lame = nullptr;
    QFile m_file;
    int m_channels = 0;
    qint64 m_written = 0;
    bool m_failed = false;
};
