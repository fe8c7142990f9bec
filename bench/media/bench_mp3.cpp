// bench_mp3 [folder]: a ten-minute 44.1 kHz stereo 16-bit take written as MP3
// (quality 2) by the sound editor's writer, and the same take as a WAV file
// encoded by `lame -q 2`, each five times; prints the median times and the
// ratio (ours / lame's). lame's time includes reading its WAV, which ours
// does not have to do.

#include "media/Mp3Writer.h"
#include "media/SoundTake.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 600;
constexpr int kRuns = 5;

QByteArray take()
{
    QByteArray pcm;
    pcm.resize(kRate * kSeconds * 4);
    char *p = pcm.data();
    for (int i = 0; i < kRate * kSeconds; ++i, p += 4) {
        const double t = double(i) / kRate;
        // Two tones and a little noise, so the encoder has work on both sides.
        const double noise = double((i * 1103515245u + 12345u) >> 16 & 0xFF) / 255.0 - 0.5;
        qToLittleEndian<qint16>(qint16(9000 * std::sin(2 * M_PI * 440 * t) + 800 * noise), p);
        qToLittleEndian<qint16>(qint16(7000 * std::sin(2 * M_PI * 660 * t) - 800 * noise), p + 2);
    }
    return pcm;
}

double median(const std::function<bool()> &step)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!step())
            return -1;
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
    if (lame.isEmpty()) {
        std::fprintf(stderr, "lame is not installed\n");
        return 1;
    }
    QAudioFormat format;
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setSampleRate(kRate);
    format.setChannelCount(2);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    const QByteArray pcm = take();
    const QString wav = folder + QStringLiteral("/take.wav");
    if (!writeWavFile(wav, format, pcm))
        return 1;

    const double ours = median([&] {
        CMp3Writer writer;
        return writer.open(folder + QStringLiteral("/ours.mp3"), kRate, 2, 2) &&
               writer.write(pcm.constData(), pcm.size()) && writer.close();
    });
    const double theirs = median([&] {
        return QProcess::execute(lame, {QStringLiteral("--quiet"), QStringLiteral("-q"), QStringLiteral("2"), wav,
                                        folder + QStringLiteral("/lame.mp3")}) == 0;
    });
    if (ours < 0 || theirs < 0)
        return 1;
    std::printf("MP3 of a %d-minute 44.1 kHz stereo take, median of %d\n", kSeconds / 60, kRuns);
    std::printf("  ours  %.2f s\n  lame  %.2f s\n  ratio %.2f\n", ours, theirs, ours / theirs);
    return 0;
}
