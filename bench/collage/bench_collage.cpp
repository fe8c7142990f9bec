// A 3 x 3 smart collage of nine 4000 x 3000 JPEGs into a 6000 x 4000 JPEG:
// the collage writer, cell by cell as the collage page hands them over,
// beside ImageMagick's `montage` of the same files tiled 3 x 3 at 2000 x 1333
// each. Both read the pictures from their files and write the result. Prints
// both medians and their ratio; run it as `taskset -c 0,1 bench_collage
// [runs]` (5 by default). Built, not a test.

#include "BenchTiming.h"

#include "document/PuzzleCanvasHost.h"
#include "document/PuzzleCanvasWriter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The cells divide this canvas in whole pixels: 6000 / 3 gives 2000 and 4000 / 3 gives 1333, the
// tile size that is also written out in montage's geometry argument in main, so the two must
// change together.
constexpr int kPictureWidth = 4000;
constexpr int kPictureHeight = 3000;
constexpr int kOutWidth = 6000;
constexpr int kOutHeight = 4000;

// Stands in for the page. Messages the writer would show are collected in failures, which main
// reads once after all runs, so one message from any run fails the whole benchmark. Blurring
// leaves the image as it is.
class QuietHost : public IPuzzleCanvasHost
{
public:
    void blurImage(QImage &) override {}
    void showInformationBox(const QString &text) override { failures.append(text); }
    QStringList failures;
};

QImage drawPicture(int seed)
{
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, kPictureWidth, kPictureHeight);
    gradient.setColorAt(0, QColor::fromHsv((seed * 40) % 360, 180, 220));
    gradient.setColorAt(1, QColor::fromHsv((seed * 40 + 150) % 360, 200, 120));
    painter.fillRect(picture.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 30; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37 + seed * 11) % 360, 200, 230));
        painter.drawEllipse(QPointF((i * 613 + seed * 97) % kPictureWidth, (i * 421) % kPictureHeight), 200, 200);
    }
    return picture;
}

// Describes one cell as the map drawItemCanvas takes, with index counted from 0, left to right and
// then down: index 5 lands at column 2, row 1, so x = 4000 and y = 1333. currentIndex counts from
// 1.
QVariantMap cell(const QString &file, int index)
{
    const int w = kOutWidth / 3;
    const int h = kOutHeight / 3;
    const int x = (index % 3) * w;
    const int y = (index / 3) * h;
    // The middle of the picture at the cell's proportions, as the page crops it.
    const double scale = qMax(double(w) / kPictureWidth, double(h) / kPictureHeight);
    // The larger ratio wins, so the crop fills the cell and never reaches outside the picture:
    // max(2000 / 4000, 1333 / 3000) = 0.5 gives a source of 4000 x 2666, which starts 167 pixels
    // down.
    const double sw = w / scale;
    const double sh = h / scale;
    return {{"puzzleType", "smart"},
            {"rcWidget", QVariantMap{{"x", x}, {"y", y}, {"w", w}, {"h", h}}},
            {"imgFile", file},
            {"sImgRect", QVariantMap{{"x", (kPictureWidth - sw) / 2}, {"y", (kPictureHeight - sh) / 2}, {"w", sw}, {"h", sh}}},
            {"idCanvas.width", w},
            {"idCanvas.height", h},
            {"drawCenter", QVariantMap{{"x", w / 2}, {"y", h / 2}}},
            {"nScale", 1},
            {"nOpacity", 1},
            {"bgColor", "white"},
            {"currentIndex", index + 1},
            {"imgCounts", 9}};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Text that is not a number becomes 0 here and ends in the usage message below.
    const int runs = args.size() > 1 ? args[1].toInt() : 5;
    QString montage = QStandardPaths::findExecutable(QStringLiteral("montage-im6.q16"));
    if (montage.isEmpty())
        montage = QStandardPaths::findExecutable(QStringLiteral("montage"));
    if (runs <= 0 || montage.isEmpty()) {
        std::fprintf(stderr, "usage: bench_collage [runs]; needs ImageMagick's montage\n");
        return 2;
    }
    QTemporaryDir temp;
    QStringList files;
    for (int i = 0; i < 9; ++i) {
        files << temp.filePath(QStringLiteral("photo%1.jpg").arg(i));
        // The sources are drawn and encoded before any clock starts, so only reading them counts
        // in the figures.
        drawPicture(i).save(files.last(), "jpeg", 90);
    }
    const QString ours = temp.filePath(QStringLiteral("ours.jpg"));
    const QString theirs = temp.filePath(QStringLiteral("montage.jpg"));
    QStringList peerArgs = files;
    // The exclamation mark makes montage stretch each picture to exactly 2000 x 1333 where the
    // writer crops instead; +0+0 leaves no gap between the tiles.
    peerArgs << "-tile" << "3x3" << "-geometry" << "2000x1333!+0+0" << theirs;

    bool ok = true;
    QuietHost host;
    QVector<double> mine;
    QVector<double> peers;
    for (int i = 0; i < runs && ok; ++i) {
        // Each call times a single run, so its median is that one sample. Both sides take turns
        // within the loop, which spreads a slow spell of the machine over both.
        mine << benchtiming::timeMs(
            [&] {
                // The writer is built and finished inside the timed work, so its setup and the
                // writing of the JPEG count as well.
                CPuzzleCanvasWriter writer(host, ours, kOutWidth, kOutHeight);
                for (int c = 0; c < 9; ++c)
                    writer.drawItemCanvas(cell(files.at(c), c));
                ok = writer.finish() && ok;
            },
            1);
        peers << benchtiming::timeMs(
            [&] {
                QProcess peer;
                peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                peer.start(montage, peerArgs);
                // A wait of -1 has no time limit. The wait stands first in the condition so that
                // it happens even when the writer has already failed.
                ok = peer.waitForFinished(-1) && peer.exitCode() == 0 && ok;
            },
            1);
    }
    // Reading the result back happens outside the timing and checks the size of the last run's
    // file only, since each run writes to the same path.
    if (!ok || !host.failures.isEmpty() || QImage(ours).size() != QSize(kOutWidth, kOutHeight)) {
        std::fprintf(stderr, "a collage failed: %s\n", qPrintable(host.failures.join('\n')));
        return 1;
    }
    const double a = benchtiming::median(mine);
    const double b = benchtiming::median(peers);
    std::printf("nine %dx%d JPEGs as a 3 x 3 collage of %dx%d, median of %d runs\n", kPictureWidth, kPictureHeight,
                kOutWidth, kOutHeight, runs);
    std::printf("collage writer %10.1f ms\nmontage        %10.1f ms\nratio (writer / montage) %.2f\n", a, b,
                b > 0 ? a / b : 0.0);
    return 0;
}
