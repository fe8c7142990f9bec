#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QString>
#include <QVector>

class QDateTime;

// One take of the sound editor: the raw PCM bytes in the take's format, frames
// interleaved, and per-sample amplitudes in 0..1 (the first channel in the
// left list, every further channel in the right list) that the waveform
// draws. Cutting a range out and putting it back go through a payload that
// holds what was cut, so undo restores the bytes and both lists exactly.
class CKVSoundTake
{
public:
    QAudioFormat format;
    bool formatKnown = false;
    QByteArray pcm;
    QVector<double> left;
    QVector<double> right;

    void clear();
    // A block that arrived for the take: the first one gives the format, every
    // one adds its bytes, and those in a format the converter reads add
    // amplitudes. Answers the block's level of the first channel (0 when it
    // added none).
    double append(const QAudioFormat &blockFormat, const char *data, qint64 count);

    // Bytes of one frame; 0 for a format without channels or whole-byte samples.
    int frameBytes() const;
    // The byte at fraction f of the buffer, and an offset lowered to a frame.
    qint64 byteAt(double fraction) const;
    qint64 aligned(qint64 offset) const;
    // Length in ms of `bytes` of the take; 0 without a format.
    qint64 durationMs(qint64 bytes) const;

    // What cutting the range from fraction `start` to `end` takes out: start
    // byte (int32), the bytes, start frame (int32), the left and the right
    // entries (int32 count, doubles). Empty when the range holds no frame.
    QByteArray cutPayload(double start, double end) const;
    // Takes the payload's range out, or puts it back; false (and nothing
    // changed) for a payload that does not fit the take.
    bool removeRange(const QByteArray &payload);
    bool insertRange(const QByteArray &payload);
};

// Amplitudes of one block of PCM samples in `format`: for each frame, the
// first channel's into `left` and every further channel's into `right`, with
// the largest of each as its level. Signed and float samples count by their
// size, unsigned ones by their distance from half scale. False, and nothing
// added, for a format that is not little-endian PCM of 8, 16 or 32 bits.
bool computeSoundAmplitudes(const QAudioFormat &format, const char *data, qint64 count, QVector<double> &left,
                            QVector<double> &right, double &levelLeft, double &levelRight);

// The samples of `data` as signed 16-bit, one or two channels (more are mixed
// to two: even channels to the left, odd ones to the right). Empty for a
// format this cannot read; `channels` tells how many came out.
QByteArray soundToS16(const QAudioFormat &format, const QByteArray &data, int &channels);

// The sample rate and channel count of an MP3 file, from its first frame
// (after an ID3 tag); false when none is found in its first 64 KiB.
bool mp3StreamFormat(const QString &path, int &sampleRate, int &channels);

// A WAV file of `data` in `format` (a 44-byte PCM header, then the bytes as
// they are), written whole or not at all.
bool writeWavFile(const QString &path, const QAudioFormat &format, const QByteArray &data);

// A file in `folder` named by the time as "yyyy.MM.dd hh.mm.ss" with `suffix`,
// followed by " 2", " 3", … when that name is taken, or is `inUse`.
QString uniqueTakePath(const QString &folder, const QDateTime &time, const QString &suffix, const QString &inUse);
