// bench_imaging [folder] [sigma]: a 6000 x 4000 RGB picture blurred with
// sigma 5 (or the one given) through a picture object's effect command
// (code 31, committed at once), by `vips gaussblur` and by `convert -blur 0xS`.
// vips is timed by its own report of the evaluation, as the effect benchmark
// times it; ImageMagick's load and save are taken out by timing a plain copy
// through it on the same file (.mpc). Prints the times, the
// ratios and the mean difference of our result from the peers', and writes a
// crop of our blur beside the same crop of the peer's as side_by_side.png.

#include "PeerTools.h"

#include <framework/ImageKernels.h>
#include <kvobjects/ImageObject.h>

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using benchpeer::run;
using benchpeer::timeTool;

namespace {

// The crop at the end of main takes 900 x 900 pixels from 3/5 of the width and 1/20 of the height,
// so a smaller picture must still hold that square.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
// Applies to the effect command and to the kernel on all threads; the one-thread kernel is
// measured once.
constexpr int kRuns = 3;

// Sky, hills, sun, trees, fine grain and sharp text: a landscape photograph's mix of smooth and busy.
QImage landscape(int w, int h)
{
    // 32-bit pixels let the grain loop below treat each row as an array of QRgb.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(230, 200, 170));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(255, 230, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.75, h * 0.2), h * 0.08, h * 0.08);
    // The fixed seed gives the same picture on every start, so times and differences can be
    // compared between runs. An added or removed draw shifts all the draws after it.
    QRandomGenerator random(7);
    for (int layer = 0; layer < 3; ++layer) {
        QPolygonF hill;
        // The outline goes from the bottom left corner over 25 ridge points to the bottom right
        // corner, and drawPolygon closes it. With h = 4000 the ridges lie at 1800 to 2199, 2200 to
        // 2599 and 2600 to 2999, so each later hill covers only the lower part of the one before.
        hill << QPointF(0, h);
        for (int i = 0; i <= 24; ++i)
            hill << QPointF(w * i / 24.0, h * (0.45 + 0.1 * layer) + random.bounded(h / 10));
        hill << QPointF(w, h);
        QLinearGradient ground(0, h * 0.4, 0, h);
        ground.setColorAt(0, QColor(60 + 30 * layer, 110 + 20 * layer, 50));
        ground.setColorAt(1, QColor(20, 50 + 10 * layer, 20));
        p.setBrush(ground);
        p.drawPolygon(hill);
    }
    for (int i = 0; i < 400; ++i) {
        const double x = random.bounded(w);
        // With h = 4000 the centres fall between 2200 and 3800. The tallest half axis is 69 * 1.6,
        // about 110, so no tree reaches the bottom edge.
        const double y = h * 0.55 + random.bounded(h * 0.4);
        const double r = 10 + random.bounded(60);
        p.setBrush(QColor(10 + random.bounded(40), 60 + random.bounded(80), 10 + random.bounded(30)));
        p.drawEllipse(QPointF(x, y), r, r * 1.6);
    }
    p.setPen(Qt::white);
    QFont font;
    font.setPixelSize(h / 20);
    p.setFont(font);
    p.drawText(QRectF(0, h * 0.05, w * 0.6, h * 0.1), Qt::AlignCenter, QStringLiteral("Gaussian blur, sigma 5"));
    // The painter has to finish before the rows are written directly below.
    p.end();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // 0 to 16 less 8 gives -8 to 8. One value serves all three channels, so the grain
            // changes the brightness and hardly the hue.
            const int n = int(random.bounded(17)) - 8;
            // qRgb keeps only the low 8 bits of a channel: without the clamp 250 + 8 would wrap to
            // 2 instead of stopping at 255.
            line[x] = qRgb(qBound(0, qRed(line[x]) + n, 255), qBound(0, qGreen(line[x]) + n, 255),
                           qBound(0, qBlue(line[x]) + n, 255));
        }
    }
    return image;
}

// Packs the effect's arguments in the order code, name, empty string, sigma. Order and types are
// part of the format, since QDataStream writes no field names; sigma goes in as a 32-bit whole
// number.
QByteArray gaussianCommand(int sigma)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(31) << QStringLiteral("Image_Effect_gaussianblur") << QStringLiteral("") << qint32(sigma);
    return bytes;
}

// Mean and largest absolute difference over the colour channels.
void difference(const QImage &a, const QImage &b, double &mean, int &largest)
{
    // Both results stay at -1 when the sizes differ. A peer picture that could not be loaded is
    // null and has size 0 x 0, so it ends here too.
    mean = -1;
    largest = -1;
    if (a.size() != b.size())
        return;
    // A picture read back from a PNG can have another pixel format; both sides must be 32-bit
    // before their rows are read as QRgb.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // A double, because the total can pass the range of an int: 24 million pixels * 3 channels *
    // 255 is about 18 billion.
    double sum = 0;
    largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d[3] = {std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                              std::abs(qBlue(p[col]) - qBlue(q[col]))};
            sum += d[0] + d[1] + d[2];
            largest = std::max({largest, d[0], d[1], d[2]});
        }
    }
    // The sum covers three channels of every pixel. Two pixels of which one is off by 3 in red and
    // 3 in blue give 6 / (3 * 2) = 1.0, with a largest difference of 3.
    mean = sum / (3.0 * x.width() * x.height());
}

} // namespace

int main(int argc, char **argv)
{
    // Lets the benchmark run without a display, while a platform set by the caller is kept. It has
    // to come before QApplication, which picks its platform plugin when it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The directory and its files are removed when main returns, so the pictures written below
    // outlast the run only when a folder is given.
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    // Only whole numbers are taken: toInt gives 0 for other text.
    const int sigma = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    const auto file = [&folder](const char *name) -> QString { return folder + QLatin1Char('/') + QLatin1String(name); };

    const QImage picture = landscape(kWidth, kHeight);
    // This file is also the peers' input, and writing it first shows before the long measurements
    // whether the folder can be used.
    if (!picture.save(file("in.png"))) {
        std::fprintf(stderr, "cannot write to %s\n", qPrintable(folder));
        return 1;
    }

    // Ours: the picture object's command, committed at once (no page, so no undo step).
    const QByteArray command = gaussianCommand(sigma);
    double ours = -1;
    QImage ourResult;
    for (int i = 0; i < kRuns; ++i) {
        // Each run needs a new object, because the command changes the object's picture and a
        // second run would blur an already blurred one.
        CImageObject object;
        object.loadFromImage(picture);
        // Let the store key that a new picture starts on a worker finish first.
        QThread::msleep(1500);
        // Loading and the wait above stay outside the measured time, and so does fetching the
        // result after the time is read.
        QElapsedTimer timer;
        timer.start();
        if (!object.SetSpecialProperty(SP_IMAGE_EFFECT, command, true)) {
            std::fprintf(stderr, "the effect command was refused\n");
            return 1;
        }
        const double s = timer.nsecsElapsed() / 1e9;
        ours = ours < 0 ? s : std::min(ours, s);
        ourResult = object.getImage();
    }
    // The kernel alone, on one thread and on all.
    double alone = -1;
    double single = -1;
    for (int i = 0; i < kRuns; ++i) {
        // -1 lets the kernel use all threads and 0 keeps it on one. The slow one-thread case is
        // skipped after the first round, which makes three readings for `alone` and one for
        // `single`.
        for (int workers : {-1, 0}) {
            if (workers == 0 && i > 0)
                continue;
            // The kernel blurs in place, so it gets a copy and `picture` stays as the source for
            // the next run.
            QImage copy = picture;
            ImageKernels::Control control;
            control.workers = workers;
            QElapsedTimer timer;
            timer.start();
            ImageKernels::gaussianBlur(copy, sigma, control);
            const double s = timer.nsecsElapsed() / 1e9;
            // The reference picks which of the two results the line below updates.
            double &best = workers == 0 ? single : alone;
            best = best < 0 ? s : std::min(best, s);
        }
    }
    ourResult.save(file("ours.png"));
    std::printf("picture %d x %d RGB, sigma %d, best of %d runs\n", kWidth, kHeight, sigma, kRuns);
    std::printf("ours (effect command 31):       %7.3f s\n", ours);
    std::printf("  the blur kernel alone:        %7.3f s (one thread %.3f s)\n", alone, single);

    QImage peerResult;
    QString peerName;
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (vips.isEmpty()) {
        std::printf("vips:                           not installed (Debian package libvips-tools)\n");
    } else if (run(vips, {QStringLiteral("copy"), file("in.png"), file("in.v")})) {
        // Reads and writes vips's own format, so no PNG decoding is in these times. The copy is
        // printed for comparison and is not subtracted from the blur.
        const double copy = timeTool(vips, {QStringLiteral("copy"), file("in.v"), file("copy.v")});
        const double blur = timeTool(vips, {QStringLiteral("gaussblur"), file("in.v"), file("vips.v"),
                                            QString::number(sigma)});
        // The ratio uses this time alone; `blur` above is the whole run as seen from outside.
        const double net = benchpeer::vipsOwnSeconds(vips, {QStringLiteral("gaussblur"), file("in.v"), file("vips.v"),
                                                            QString::number(sigma)});
        if (copy >= 0 && blur >= 0 && net > 0) {
            std::printf("vips gaussblur (its own time):  %7.3f s (%.3f s with start, load and save, copy %.3f s)\n",
                        net, blur, copy);
            std::printf("ours / vips:                    %7.2f\n", ours / net);
            // The result goes through a PNG so that QImage can read it.
            run(vips, {QStringLiteral("copy"), file("vips.v"), file("vips.png")});
            peerResult = QImage(file("vips.png"));
            double mean = 0;
            int largest = 0;
            difference(ourResult, peerResult, mean, largest);
            std::printf("mean difference from vips:      %7.3f levels (largest %d)\n", mean, largest);
            peerName = QStringLiteral("vips");
        } else {
            std::printf("vips:                           not measured (a run failed or reported no time)\n");
        }
    }

    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        std::printf("ImageMagick:                    not installed\n");
    } else if (run(convert, {file("in.png"), file("in.mpc")})) {
        const double copy = timeTool(convert, {file("in.mpc"), file("copy.mpc")});
        // Radius 0 leaves it to ImageMagick to choose a kernel width that suits the sigma.
        const QString geometry = QStringLiteral("0x%1").arg(sigma);
        const double blur = timeTool(convert, {file("in.mpc"), QStringLiteral("-blur"), geometry, file("im.mpc")});
        // Both runs load and save .mpc files, so the difference leaves the blur: 3.0 s less a copy
        // of 0.4 s gives 2.6 s.
        const double net = blur - copy;
        // The two times are checked on their own as well, because a negative time from a failed
        // copy would make `net` larger and still let it pass.
        if (copy >= 0 && blur >= 0 && net > 0) {
            std::printf("ImageMagick -blur:              %7.3f s (%.3f s with load and save, copy %.3f s)\n", net,
                        blur, copy);
            // This ratio is the other way up from the vips one: above 1 means ours is faster here,
            // while above 1 there means ours is slower.
            std::printf("ImageMagick / ours:             %7.2f\n", net / ours);
            run(convert, {file("im.mpc"), QStringLiteral("PNG24:") + file("im.png")});
            const QImage im(file("im.png"));
            double mean = 0;
            int largest = 0;
            difference(ourResult, im, mean, largest);
            std::printf("mean difference from ImageMagick: %5.3f levels (largest %d)\n", mean, largest);
            // The vips picture has priority for the side by side image; this one steps in only
            // when there is none.
            if (peerResult.isNull()) {
                peerResult = im;
                peerName = QStringLiteral("ImageMagick");
            }
        } else {
            std::printf("ImageMagick:                    not measured (a run failed or took no longer than the copy)\n");
        }
    }

    // A crop across the sun's edge, the text and many row bands: ours left, the peer's right.
    if (!peerResult.isNull()) {
        // At 6000 x 4000 this covers x 3600 to 4499 and y 200 to 1099. The sun has its centre at
        // (4500, 800) and a radius of 320, so its left half is inside.
        const QRect crop(kWidth * 3 / 5, kHeight / 20, 900, 900);
        // Two crops and an 8 pixel gap make 1808 pixels; the white fill shows through as the
        // dividing line.
        QImage side(crop.width() * 2 + 8, crop.height(), QImage::Format_RGB32);
        side.fill(Qt::white);
        QPainter p(&side);
        p.drawImage(0, 0, ourResult.copy(crop));
        p.drawImage(crop.width() + 8, 0, peerResult.convertToFormat(QImage::Format_RGB32).copy(crop));
        p.end();
        side.save(file("side_by_side.png"));
        std::printf("side by side (ours left, %s right): %s\n", qPrintable(peerName), qPrintable(file("side_by_side.png")));
    }
    return 0;
}
