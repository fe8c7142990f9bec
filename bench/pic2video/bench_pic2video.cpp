// bench_pic2video [frames] [runs] [folder]: encodes `frames` (750 unless told)
// pictures of 1920 × 1080 into an MP4 through pic2video, then has the ffmpeg
// program encode the same pictures (handed over as raw frames on a pipe) with
// libx264, the same preset and bit rate, `runs` times each (5 unless told), and
// prints both medians and their ratio. Both sides draw the same pictures.

#include "BenchTiming.h"

#include <pic2video/pic2video.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kBitRateStep = 2;

// A moving gradient with a moving box: frames that change as a show's do.
void drawFrame(QImage &frame, int n)
{
    QPainter p(&frame);
    QLinearGradient g(0, 0, kWidth, kHeight);
    g.setColorAt(0, QColor::fromHsv((n * 2) % 360, 160, 220));
    g.setColorAt(1, QColor::fromHsv((n * 2 + 120) % 360, 160, 120));
    p.fillRect(frame.rect(), g);
    p.fillRect(QRect((n * 8) % kWidth, 300, 240, 240), Qt::white);
    p.setPen(Qt::black);
    p.setFont(QFont(QStringLiteral("Sans"), 48));
    p.drawText(QRect(0, 700, kWidth, 200), Qt::AlignCenter, QString::number(n));
}

bool encodeOurs(const QString &path, int frames)
{
    QString plugins;
    pic2video encoder(plugins);
    export_video_context *context = nullptr;
    const QVariantMap settings{{"videowidth", kWidth}, {"videoheight", kHeight}, {"bitRateIndex", kBitRateStep}};
    if (encoder.export_video_start(&context, settings, path) != 0)
        return false;
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    for (int n = 0; n < frames; ++n) {
        drawFrame(frame, n);
        encoder.export_video_update(context, frame);
    }
    return encoder.export_video_stop(context);
}

bool encodePeer(const QString &ffmpeg, const QString &path, int frames)
{
    const qint64 rate = pic2video::bitRateFor(kWidth, kHeight, kBitRateStep);
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(ffmpeg, {"-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s",
                        QStringLiteral("%1x%2").arg(kWidth).arg(kHeight), "-r", "25", "-i", "-", "-c:v", "libx264",
                        "-preset", "veryfast", "-profile:v", "high", "-b:v", QString::number(rate), "-g", "50",
                        "-pix_fmt", "yuv420p", path});
    if (!peer.waitForStarted())
        return false;
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    for (int n = 0; n < frames; ++n) {
        drawFrame(frame, n);
        const char *bytes = reinterpret_cast<const char *>(frame.constBits());
        qint64 left = frame.sizeInBytes();
        while (left > 0) {
            const qint64 wrote = peer.write(bytes + (frame.sizeInBytes() - left), left);
            if (wrote < 0)
                return false;
            left -= wrote;
            peer.waitForBytesWritten(-1);
        }
    }
    peer.closeWriteChannel();
    return peer.waitForFinished(-1) && peer.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int frames = args.size() > 1 ? args[1].toInt() : 750;
    const int runs = args.size() > 2 ? args[2].toInt() : 5;
    QTemporaryDir temp;
    const QString folder = args.size() > 3 ? args[3] : temp.path();
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (frames <= 0 || runs <= 0 || ffmpeg.isEmpty()) {
        std::fprintf(stderr, "usage: bench_pic2video [frames] [runs] [folder]; needs the ffmpeg program\n");
        return 2;
    }
    bool ok = true;
    QVector<double> ours;
    QVector<double> peers;
    for (int i = 0; i < runs && ok; ++i) {
        // Alternating, so that neither side always runs on a warm cache.
        ours << benchtiming::timeMs([&] { ok = encodeOurs(QDir(folder).filePath("ours.mp4"), frames) && ok; }, 1);
        peers << benchtiming::timeMs([&] { ok = encodePeer(ffmpeg, QDir(folder).filePath("peer.mp4"), frames) && ok; }, 1);
    }
    if (!ok) {
        std::fprintf(stderr, "an encoding failed\n");
        return 1;
    }
    const double a = benchtiming::median(ours);
    const double b = benchtiming::median(peers);
    std::printf("%d frames of %dx%d, H.264 at %lld bit/s, median of %d runs\n", frames, kWidth, kHeight,
                static_cast<long long>(pic2video::bitRateFor(kWidth, kHeight, kBitRateStep)), runs);
    std::printf("pic2video  %10.1f ms\nffmpeg     %10.1f ms\nratio (pic2video / ffmpeg) %.2f\n", a, b, b > 0 ? a / b : 0.0);
    return 0;
}
