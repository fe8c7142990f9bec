/*
 * Builds a take from PCM blocks, derives the amplitudes drawn for it, cuts and restores ranges,
 * and converts or saves samples. append() adds a block's bytes to pcm and its amplitudes to left
 * and right, and a cut takes the same frames from all three. cutPayload() only describes a cut;
 * removeRange() and insertRange() apply that payload in either direction. Fractions of the buffer
 * become frame-aligned byte offsets first, and frame numbers are derived from those. The sample
 * readers rely on their callers having checked the format.
 */
#include "media/SoundTake.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Full scale of a sample format the converter reads; 0 for any other.
double fullScale(QAudioFormat::SampleType type, int bits)
{
    // There is no 24-bit entry: computeSoundAmplitudes() turns such a format down, although
    // soundToS16() can convert it.
    switch (type) {
    case QAudioFormat::SignedInt:
        return bits == 8 ? 127.0 : bits == 16 ? 32767.0 : bits == 32 ? 2147483647.0 : 0.0;
    case QAudioFormat::UnSignedInt:
        return bits == 8 ? 255.0 : bits == 16 ? 65535.0 : bits == 32 ? 4294967295.0 : 0.0;
    case QAudioFormat::Float:
        return bits == 32 ? 1.00003 : 0.0;
    default:
        return 0.0;
    }
}

bool readablePcm(const QAudioFormat &format)
{
    return format.isValid() && format.byteOrder() == QAudioFormat::LittleEndian &&
           format.codec() == QLatin1String("audio/pcm") && format.channelCount() > 0 &&
           format.sampleSize() > 0 && format.sampleSize() % 8 == 0;
}

// One sample as a value of its own scale (signed values keep their sign).
double sampleAt(const uchar *p, QAudioFormat::SampleType type, int bits)
{
    // Widths are not checked here. An integer size without a branch of its own is read as 32-bit,
    // so callers must first pass the format through fullScale() or convertibleToS16(), or bytes
    // beyond the sample would be read.
    switch (type) {
    case QAudioFormat::SignedInt:
        if (bits == 8)
            return double(qint8(*p));
        if (bits == 16)
            return double(qFromLittleEndian<qint16>(p));
        if (bits == 24) {
            // The shift up and back down copies bit 23 into the top byte. The bytes FF FF FF first
            // give 16777215 and come out as -1.
            const qint32 v = qint32(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16) << 8 >> 8;
            return double(v);
        }
        return double(qFromLittleEndian<qint32>(p));
    case QAudioFormat::UnSignedInt:
        if (bits == 8)
            return double(*p);
        if (bits == 16)
            return double(qFromLittleEndian<quint16>(p));
        return double(qFromLittleEndian<quint32>(p));
    case QAudioFormat::Float: {
        const quint32 raw = qFromLittleEndian<quint32>(p);
        float f;
        std::memcpy(&f, &raw, sizeof f);
        return std::isfinite(f) ? double(f) : 0.0;
    }
    default:
        return 0.0;
    }
}

// A sample as a fraction of full scale, -1..1.
double unitSample(const uchar *p, QAudioFormat::SampleType type, int bits)
{
    const double v = sampleAt(p, type, bits);
    switch (type) {
    case QAudioFormat::SignedInt:
        // Dividing by the size of the negative limit keeps both ends within -1..1: a 16-bit -32768
        // gives exactly -1 and 32767 just under 1.
        return v / (bits == 8 ? 128.0 : bits == 16 ? 32768.0 : bits == 24 ? 8388608.0 : 2147483648.0);
    case QAudioFormat::UnSignedInt: {
        const double half = bits == 8 ? 128.0 : bits == 16 ? 32768.0 : 2147483648.0;
        // Unsigned samples rest at half scale: 8-bit 128 gives 0, 0 gives -1 and 192 gives 0.5.
        return (v - half) / half;
    }
    case QAudioFormat::Float:
        return std::clamp(v, -1.0, 1.0);
    default:
        return 0.0;
    }
}

bool convertibleToS16(const QAudioFormat &format)
{
    if (!readablePcm(format))
        return false;
    const int bits = format.sampleSize();
    switch (format.sampleType()) {
    case QAudioFormat::SignedInt:
        return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case QAudioFormat::UnSignedInt:
        return bits == 8 || bits == 16 || bits == 32;
    case QAudioFormat::Float:
        return bits == 32;
    default:
        return false;
    }
}

void putLE32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void putLE16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// Reads a payload's list of doubles, its count checked against what is left.
bool readDoubles(QDataStream &in, QVector<double> &out)
{
    qint32 count = 0;
    in >> count;
    // The count is checked before resize() so that a damaged payload cannot ask for a huge list.
    // Each double takes 8 bytes, so a count of 3 needs 24 left.
    if (in.status() != QDataStream::Ok || count < 0 || !in.device() ||
        qint64(count) * qint64(sizeof(double)) > in.device()->bytesAvailable())
        return false;
    out.resize(count);
    for (double &v : out)
        in >> v;
    return in.status() == QDataStream::Ok;
}

struct CutPayload
{
    qint32 startByte = 0;
    QByteArray bytes;
    qint32 startFrame = 0;
    QVector<double> left;
    QVector<double> right;
};

bool readPayload(const QByteArray &payload, CutPayload &cut)
{
    QDataStream in(payload);
    in >> cut.startByte;
    // QDataStream stores a byte array as a 32-bit length and then the bytes, with 0xFFFFFFFF for a
    // null array. Reading these by hand lets the length be checked before memory is taken for it.
    quint32 length = 0;
    in >> length;
    if (in.status() != QDataStream::Ok || length == 0xFFFFFFFFu || length > quint32(payload.size()))
        return false;
    cut.bytes.resize(int(length));
    if (in.readRawData(cut.bytes.data(), int(length)) != int(length))
        return false;
    in >> cut.startFrame;
    return in.status() == QDataStream::Ok && readDoubles(in, cut.left) && readDoubles(in, cut.right) &&
           cut.startByte >= 0 && cut.startFrame >= 0;
}

// Where the right list's entries of a frame begin: one entry per further channel.
qint64 rightIndex(const QAudioFormat &format, qint64 frame)
{
    // With three channels each frame has two right entries, so frame 10 begins at 20; mono gives 0
    // for any frame.
    return frame * std::max(0, format.channelCount() - 1);
}

} // namespace

bool computeSoundAmplitudes(const QAudioFormat &format, const char *data, qint64 count, QVector<double> &left,
                            QVector<double> &right, double &levelLeft, double &levelRight)
{
    if (!readablePcm(format) || !data || count < 0)
        return false;
    const QAudioFormat::SampleType type = format.sampleType();
    const int bits = format.sampleSize();
    const double scale = fullScale(type, bits);
    if (scale == 0.0)
        return false;
    const int channels = format.channelCount();
    const int sampleBytes = bits / 8;
    const qint64 frames = count / (qint64(channels) * sampleBytes);
    const bool isUnsigned = type == QAudioFormat::UnSignedInt;
    const double half = scale / 2;
    // An unsigned value is measured from the middle: for 8 bits half is 127.5, so 0 and 255 both
    // give 1. Signed and float values arrive here without their sign.
    auto normal = [&](double raw) { return isUnsigned ? std::fabs(raw - half) / half : raw / scale; };

    left.reserve(int(std::min<qint64>(left.size() + frames, INT_MAX / 2)));
    if (channels > 1)
        right.reserve(int(std::min<qint64>(right.size() + frames * (channels - 1), INT_MAX / 2)));
    // The levels come from the largest raw amplitudes, normalised as the entries are.
    double maxLeft = 0.0;
    double maxRight = 0.0;
    const auto *p = reinterpret_cast<const uchar *>(data);
    for (qint64 f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c, p += sampleBytes) {
            double raw = sampleAt(p, type, bits);
            if (!isUnsigned)
                raw = std::fabs(raw);
            if (c == 0) {
                left.append(normal(raw));
                maxLeft = std::max(maxLeft, raw);
            } else {
                right.append(normal(raw));
                maxRight = std::max(maxRight, raw);
            }
        }
    }
    // Without frames the maxima are still 0, which normal() would turn into 1 for unsigned
    // samples, so an empty block is given level 0 directly.
    levelLeft = frames > 0 ? normal(maxLeft) : 0.0;
    levelRight = frames > 0 && channels > 1 ? normal(maxRight) : 0.0;
    return true;
}

QByteArray soundToS16(const QAudioFormat &format, const QByteArray &data, int &channels)
{
    // A count of 0 tells an unreadable format from empty data, which also gives no bytes but
    // leaves 1 or 2 here.
    channels = 0;
    if (!convertibleToS16(format))
        return QByteArray();
    const int inChannels = format.channelCount();
    const int sampleBytes = format.sampleSize() / 8;
    const qint64 frames = data.size() / (qint64(inChannels) * sampleBytes);
    channels = std::min(inChannels, 2);
    QByteArray out;
    out.resize(int(frames * channels * 2));
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    char *q = out.data();
    for (qint64 f = 0; f < frames; ++f) {
        double sum[2] = {0, 0};
        int n[2] = {0, 0};
        for (int c = 0; c < inChannels; ++c, p += sampleBytes) {
            const int side = channels == 1 ? 0 : c % 2;
            sum[side] += unitSample(p, format.sampleType(), format.sampleSize());
            ++n[side];
        }
        for (int side = 0; side < channels; ++side, q += 2) {
            // Averaging rather than adding keeps a mix of loud channels in range. A mean of 0.5
            // becomes 16383.5, rounded to 16384, and the limits are -32767 and 32767.
            const double v = std::clamp(sum[side] / std::max(1, n[side]), -1.0, 1.0);
            qToLittleEndian<qint16>(qint16(std::lround(v * 32767.0)), q);
        }
    }
    return out;
}

bool mp3StreamFormat(const QString &path, int &sampleRate, int &channels)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    qint64 at = 0;
    const QByteArray tag = file.read(10);
    if (tag.size() == 10 && tag.startsWith("ID3")) {
        // Its size is four bytes of seven bits each, after the ten-byte header.
        const auto *b = reinterpret_cast<const uchar *>(tag.constData());
        // The top bit of each byte is dropped. Size bytes 00 00 02 01 give 2 * 128 + 1 = 257, so
        // the search begins at 267.
        at = 10 + (qint64(b[6] & 0x7F) << 21 | qint64(b[7] & 0x7F) << 14 | qint64(b[8] & 0x7F) << 7 | (b[9] & 0x7F));
    }
    if (!file.seek(at))
        return false;
    const QByteArray head = file.read(64 * 1024);
    static const int rates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    for (int i = 0; i + 4 <= head.size(); ++i) {
        const auto *h = reinterpret_cast<const uchar *>(head.constData() + i);
        // A frame header starts with eleven set bits, and is looked for at every offset because
        // padding or other data can come first.
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
            continue;
        const int version = (h[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        const int layer = (h[1] >> 1) & 3;
        const int rateIndex = (h[2] >> 2) & 3;
        const int bitrate = h[2] >> 4;
        // These field values are reserved or invalid, which weeds out chance matches. The bytes FF
        // FB 90 C4 pass: version 3 and rate index 0 give 44100 Hz, and the top bits 11 of the last
        // byte mean mono.
        if (version == 1 || layer == 0 || rateIndex == 3 || bitrate == 15)
            continue;
        sampleRate = rates[version == 3 ? 0 : version == 2 ? 1 : 2][rateIndex];
        channels = (h[3] >> 6) == 3 ? 1 : 2;
        return true;
    }
    return false;
}

bool writeWavFile(const QString &path, const QAudioFormat &format, const QByteArray &data)
{
    if (!format.isValid() || format.channelCount() <= 0 || format.sampleSize() <= 0)
        return false;
    const quint32 channels = quint32(format.channelCount());
    const quint32 bits = quint32(format.sampleSize());
    const quint32 rate = quint32(format.sampleRate());
    QByteArray head;
    head.reserve(44);
    head.append("RIFF", 4);
    // The RIFF size leaves out the eight bytes up to its own end: 44 - 8 = 36, plus the samples.
    putLE32(head, quint32(data.size()) + 36);
    head.append("WAVEfmt ", 8);
    putLE32(head, 16);
    // Float samples are format 3, integers 1.
    putLE16(head, format.sampleType() == QAudioFormat::Float ? 3 : 1);
    putLE16(head, quint16(channels));
    putLE32(head, rate);
    putLE32(head, bits * rate * channels / 8);
    putLE16(head, quint16(channels * bits / 8));
    putLE16(head, quint16(bits));
    head.append("data", 4);
    putLE32(head, quint32(data.size()));

    // QSaveFile writes to a temporary file and only commit() puts it in place, so a failure leaves
    // a file already at the path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(head) != head.size() || file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString uniqueTakePath(const QString &folder, const QDateTime &time, const QString &suffix, const QString &inUse)
{
    const QString stamp = time.toString(QStringLiteral("yyyy.MM.dd hh.mm.ss"));
    const QDir dir(folder);
    // Made absolute to compare with the candidates. This path is avoided even while no file exists
    // there.
    const QString taken = inUse.isEmpty() ? QString() : QFileInfo(inUse).absoluteFilePath();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stamp : stamp + QLatin1Char(' ') + QString::number(n);
        const QString path = dir.absoluteFilePath(name + suffix);
        if (!QFileInfo::exists(path) && path != taken)
            return path;
    }
}

// --- the take ------------------------------------------------------------------------------------

void CKVSoundTake::clear()
{
    format = QAudioFormat();
    // The next append() takes its block's format only while this is false.
    formatKnown = false;
    pcm.clear();
    left.clear();
    right.clear();
}

double CKVSoundTake::append(const QAudioFormat &blockFormat, const char *data, qint64 count)
{
    if (!data || count <= 0)
        return 0.0;
    if (!formatKnown) {
        format = blockFormat;
        formatKnown = true;
    }
    pcm.append(data, int(std::min<qint64>(count, INT_MAX - pcm.size())));
    QVector<double> l;
    QVector<double> r;
    double levelLeft = 0;
    double levelRight = 0;
    if (!computeSoundAmplitudes(blockFormat, data, count, l, r, levelLeft, levelRight))
        return 0.0;
    left += l;
    right += r;
    return levelLeft;
}

int CKVSoundTake::frameBytes() const
{
    if (format.channelCount() <= 0 || format.sampleSize() <= 0 || format.sampleSize() % 8 != 0)
        return 0;
    return format.channelCount() * (format.sampleSize() / 8);
}

qint64 CKVSoundTake::byteAt(double fraction) const
{
    // std::clamp() would let a NaN through, and converting that to an integer is undefined.
    if (!std::isfinite(fraction))
        return 0;
    return qint64(double(pcm.size()) * std::clamp(fraction, 0.0, 1.0));
}

qint64 CKVSoundTake::aligned(qint64 offset) const
{
    const int frame = frameBytes();
    // Byte 250 of a 16-bit stereo take becomes 248.
    return frame > 0 ? offset - offset % frame : offset;
}

qint64 CKVSoundTake::durationMs(qint64 bytes) const
{
    const int frame = frameBytes();
    if (frame <= 0 || format.sampleRate() <= 0)
        return 0;
    // Multiplying first keeps parts of a second: 88200 bytes of 16-bit stereo at 44100 Hz give
    // 88200000 / 176400 = 500 ms.
    return bytes * 1000 / (qint64(frame) * format.sampleRate());
}

QByteArray CKVSoundTake::cutPayload(double start, double end) const
{
    const int frame = frameBytes();
    if (frame <= 0)
        return QByteArray();
    // The fractions may come in either order. In a 1000-byte 16-bit stereo take, 0.5 and 0.25 give
    // bytes 248 to 500, which are frames 62 to 125: 252 bytes and 63 entries for each channel.
    const qint64 startByte = aligned(byteAt(std::min(start, end)));
    const qint64 endByte = aligned(byteAt(std::max(start, end)));
    if (endByte <= startByte)
        return QByteArray();
    const qint64 startFrame = startByte / frame;
    const qint64 endFrame = endByte / frame;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << qint32(startByte) << pcm.mid(int(startByte), int(endByte - startByte)) << qint32(startFrame);
    // The list can be shorter than the bytes suggest. The length is held at 0 or above, since
    // mid() takes -1 to mean everything up to the end.
    const QVector<double> leftPart = left.mid(int(std::min<qint64>(startFrame, left.size())),
                                              int(std::max<qint64>(0, std::min<qint64>(endFrame, left.size()) - startFrame)));
    out << qint32(leftPart.size());
    for (double v : leftPart)
        out << v;
    if (right.isEmpty()) {
        out << qint32(0);
    } else {
        const qint64 from = std::min<qint64>(rightIndex(format, startFrame), right.size());
        const qint64 to = std::min<qint64>(rightIndex(format, endFrame), right.size());
        out << qint32(to - from);
        for (qint64 i = from; i < to; ++i)
            out << right.at(int(i));
    }
    return payload;
}

bool CKVSoundTake::removeRange(const QByteArray &payload)
{
    CutPayload cut;
    // All checks come before the first change, and the sums are 64-bit so that large values cannot
    // wrap.
    if (!readPayload(payload, cut) || qint64(cut.startByte) + cut.bytes.size() > pcm.size() ||
        qint64(cut.startFrame) + cut.left.size() > left.size())
        return false;
    const qint64 rightFrom = rightIndex(format, cut.startFrame);
    if (!right.isEmpty() && rightFrom + cut.right.size() > right.size())
        return false;
    pcm.remove(cut.startByte, cut.bytes.size());
    left.remove(cut.startFrame, cut.left.size());
    if (!right.isEmpty())
        right.remove(int(rightFrom), cut.right.size());
    return true;
}

bool CKVSoundTake::insertRange(const QByteArray &payload)
{
    CutPayload cut;
    if (!readPayload(payload, cut) || cut.startByte > pcm.size() || cut.startFrame > left.size())
        return false;
    const qint64 rightFrom = rightIndex(format, cut.startFrame);
    // The payload's list is tested, not the take's: after a cut of everything the take's right
    // list is empty, and the entries must still go back at 0.
    if (!cut.right.isEmpty() && rightFrom > right.size())
        return false;
    pcm.insert(cut.startByte, cut.bytes);
    left = left.mid(0, cut.startFrame) + cut.left + left.mid(cut.startFrame);
    if (!cut.right.isEmpty())
        right = right.mid(0, int(rightFrom)) + cut.right + right.mid(int(rightFrom));
    return true;
}
