// Thirty 640 x 480 frames, read from PNG files and written as one animated
// GIF: the GIF writer (saveGifAnimation on a canvas of the frames' size)
// beside ImageMagick's convert reading and writing the same files. Prints
// both medians of 5 runs and their ratio; run it as
// `taskset -c 0,1 bench_gifwriter [frames] [runs]`. Built, not a test.

#include "BenchTiming.h"

#include <gifwriter/GifWriter.h>

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A moving gradient with a few shapes: colours enough for the palette to work.
QImage drawFrame(int n)
{
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32);
    QPainter painter(&frame);
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    gradient.setColorAt(0, QColor::fromHsv((n * 12) % 360, 200, 230));
    gradient.setColorAt(1, QColor::fromHsv((n * 12 + 180) % 360, 180, 120));
    painter.fillRect(frame.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(100 + n * 15, 240), 60, 60);
    painter.setBrush(QColor(30, 30, 30));
    painter.drawRect(400, 80 + n * 8, 120, 90);
    return frame;
}

QStringList framePaths(const QString &folder, int frames)
{
    QStringList paths;
    for (int n = 0; n < frames; ++n)
        paths << QDir(folder).filePath(QStringLiteral("frame_%1.png").arg(n, 3, 10, QLatin1Char('0')));
    return paths;
}

bool writeOurs(const QStringList &frames, const QString &path)
{
    CGifAnimation animation;
    animation.width = kWidth;
    animation.height = kHeight;
    animation.colorResolution = 8;
    animation.frameCount = frames.size();
    for (const QString &file : frames) {
        CGifFrame frame;
        frame.image = QImage(file);
        frame.width = frame.image.width();
        frame.height = frame.image.height();
        frame.delay = 100;
        animation.frames << frame;
    }
    return saveGifAnimation(path, animation, QSize(kWidth, kHeight), nullptr);
}

bool writePeer(const QString &convert, const QStringList &frames, const QString &path)
{
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(convert, QStringList{QStringLiteral("-delay"), QStringLiteral("10"), QStringLiteral("-loop"),
                                    QStringLiteral("0")}
                            + frames + QStringList{path});
    return peer.waitForFinished(-1) && peer.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int frames = args.size() > 1 ? args[1].toInt() : 30;
    const int runs = args.size() > 2 ? args[2].toInt() : 5;
    // The program itself, not a wrapper in front of it.
    QString convert = QStandardPaths::findExecutable(QStringLiteral("convert-im6.q16"));
    if (convert.isEmpty())
        convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (frames <= 0 || runs <= 0 || convert.isEmpty()) {
        std::fprintf(stderr, "usage: bench_gifwriter [frames] [runs]; needs ImageMagick's convert\n");
        return 2;
    }
    QTemporaryDir temp;
    const QStringList paths = framePaths(temp.path(), frames);
    for (int n = 0; n < frames; ++n)
        drawFrame(n).save(paths.at(n));
    bool ok = true;
    QVector<double> ours;
    QVector<double> peers;
    for (int i = 0; i < runs && ok; ++i) {
        // Alternating, so that neither side always runs on a warm cache.
        ours << benchtiming::timeMs([&] { ok = writeOurs(paths, temp.filePath("ours.gif")) && ok; }, 1);
        peers << benchtiming::timeMs([&] { ok = writePeer(convert, paths, temp.filePath("peer.gif")) && ok; }, 1);
    }
    if (!ok) {
        std::fprintf(stderr, "a write failed\n");
        return 1;
    }
    const double a = benchtiming::median(ours);
    const double b = benchtiming::median(peers);
    std::printf("%d frames of %dx%d read from PNG and written as one GIF, median of %d runs\n", frames, kWidth,
                kHeight, runs);
    std::printf("gifwriter  %10.1f ms\nconvert    %10.1f ms\nratio (gifwriter / convert) %.2f\n", a, b,
                b > 0 ? a / b : 0.0);
    return 0;
}
