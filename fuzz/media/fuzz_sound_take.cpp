// libFuzzer harness: the sound editor's take over blocks in any format a
// decoder may hand over. The first four bytes are the format (sample type:
// 0 unknown, 1 signed, 2 unsigned, 3 float; sample size in bits; channel
// count; bit 0 of the fourth byte big-endian, bit 1 another codec), the next
// two the split between the block and a cut payload, the rest those two.
// Nothing may crash, read past the block, or allocate by a count it read.

#include "media/SoundTake.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 6)
        return 0;
    QAudioFormat format;
    format.setSampleType(QAudioFormat::SampleType(data[0] % 4));
    format.setSampleSize(data[1]);
    format.setChannelCount(data[2]);
    format.setByteOrder(data[3] & 1 ? QAudioFormat::BigEndian : QAudioFormat::LittleEndian);
    format.setCodec(data[3] & 2 ? QStringLiteral("audio/mpeg") : QStringLiteral("audio/pcm"));
    format.setSampleRate(8000);
    const size_t split = std::min(size - 6, size_t(data[4]) << 8 | data[5]);
    const char *block = reinterpret_cast<const char *>(data + 6);
    const QByteArray payload(block + split, int(size - 6 - split));

    QVector<double> left;
    QVector<double> right;
    double levelLeft = 0;
    double levelRight = 0;
    computeSoundAmplitudes(format, block, qint64(split), left, right, levelLeft, levelRight);
    int channels = 0;
    soundToS16(format, QByteArray(block, int(split)), channels);

    CKVSoundTake take;
    take.append(format, block, qint64(split));
    take.append(format, block, qint64(split));
    const QByteArray cut = take.cutPayload(0.25, 0.75);
    if (take.removeRange(cut))
        take.insertRange(cut);
    take.removeRange(payload);
    take.insertRange(payload);
    return 0;
}
