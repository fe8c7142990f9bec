// bench_effects [folder]: the same operations on the same pictures, ours
// through the picture's effect command and the peers' on their own files (vips
// timed by its own report of each evaluation, ImageMagick with its load and
// save taken out by a plain copy through it):
//  - a Gaussian of sigma 5 over the whole 4000 x 3000 picture, beside
//    `vips gaussblur` at sigma 5;
//  - the focus blur of that picture (blur radius 10: a Gaussian of sigma 5
//    mixed in by the focus region's weights), beside vips blurring the picture
//    and mixing it in by the same weights (`ifthenelse --blend` with the
//    weights as a mask): ours blurs only the rows whose weight is not 0;
//  - the G'MIC radial blur of a 2000 x 2000 picture (amplitude 2 about the
//    middle), beside ImageMagick's `-rotational-blur` on the same picture at
//    the angle whose output comes nearest ours.
// Prints the times and the ratios.

#include "PeerTools.h"

#include "FocusBlur.h"

#include <kvobjects/GmicFilter.h>
#include <kvobjects/ImageObject.h>

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

using benchpeer::run;
using benchpeer::timeTool;

namespace {

constexpr int kRuns = 3;

QImage picture(int w, int h)
{
    QImage image = benchpeer::skyPicture(w, h);
    QPainter p(&image);
    QRandomGenerator random(5);
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor::fromRgb(random.generate()));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(random.bounded(w), random.bounded(h)), 5 + random.bounded(60), 5 + random.bounded(60));
    }
    return image;
}

QByteArray command(qint32 code, const QString &id, const std::function<void(QDataStream &)> &params)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << code << id << QStringLiteral("");
    params(out);
    return bytes;
}

// Seconds of the fastest run of the command on a fresh picture object; the
// last run's picture goes to `result` when one is given.
double timeCommand(const QImage &image, const QByteArray &bytes, QImage *result = nullptr)
{
    double best = -1;
    for (int i = 0; i < kRuns; ++i) {
        CImageObject object;
        object.loadFromImage(image);
        QThread::msleep(1000); // the store key of a new picture is made on a worker
        QElapsedTimer timer;
        timer.start();
        if (!object.SetSpecialProperty(SP_IMAGE_EFFECT, bytes, true))
            return -1;
        const double s = timer.nsecsElapsed() / 1e9;
        best = best < 0 ? s : std::min(best, s);
        if (result)
            *result = object.getImage();
    }
    return best;
}

// The mean difference of the red, green and blue levels of two pictures of
// one size, a sign that both sides did the same operation; negative when the
// sizes differ or one is missing.
double meanDifference(const QImage &ours, const QImage &theirs)
{
    if (ours.isNull() || ours.size() != theirs.size())
        return -1;
    const QImage a = ours.convertToFormat(QImage::Format_RGB32);
    const QImage b = theirs.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(p[x]) - qRed(q[x])) + std::abs(qGreen(p[x]) - qGreen(q[x]))
                   + std::abs(qBlue(p[x]) - qBlue(q[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

void printDifference(const char *peer, double difference)
{
    const QByteArray label = QByteArray("  output beside ") + peer + "'s:";
    if (difference < 0)
        std::printf("%-44s not compared (sizes differ or no picture)\n", label.constData());
    else
        std::printf("%-44s mean difference %.2f levels of 255\n", label.constData(), difference);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const auto file = [&folder](const char *name) -> QString { return folder + QLatin1Char('/') + QLatin1String(name); };

    const QImage big = picture(4000, 3000);
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    const bool haveVips = !vips.isEmpty() && big.save(file("in.png"))
                          && timeTool(vips, {QStringLiteral("copy"), file("in.png"), file("in.v")}) >= 0;
    const double copy = haveVips ? timeTool(vips, {QStringLiteral("copy"), file("in.v"), file("copy.v")}) : -1;
    if (!haveVips)
        std::printf("vips:                                    not installed (Debian package libvips-tools)\n");

    // The whole picture, sigma 5.
    const double gauss = timeCommand(big, command(31, QStringLiteral("Image_Effect_gaussianblur"),
                                                  [](QDataStream &s) { s << qint32(5); }));
    std::printf("Gaussian blur 4000 x 3000, sigma 5 (ours): %7.3f s\n", gauss);
    double vipsBlur = -1;
    if (haveVips) {
        const double blur = timeTool(vips, {QStringLiteral("gaussblur"), file("in.v"), file("blur.v"),
                                            QStringLiteral("5")});
        vipsBlur = benchpeer::vipsOwnSeconds(vips, {QStringLiteral("gaussblur"), file("in.v"), file("blur.v"),
                                                    QStringLiteral("5")});
        std::printf("vips gaussblur sigma 5 (its own time):     %7.3f s (%.3f s with start, load and save; copy %.3f s)\n",
                    vipsBlur, blur, copy);
        if (vipsBlur > 0)
            std::printf("ours / vips:                               %7.2f (goal <= 1.5)\n", gauss / vipsBlur);
    }

    // The focus blur: the same region on both sides.
    FocusBlurRegion region;
    region.shape = 0;
    region.blurRadius = 10.0;
    region.x = 0.5;
    region.y = 0.5;
    region.radius = 0.75;
    region.softness = 0.25;
    region.midpoint = 0.5;
    region.aspectRatio = 0.0;
    region.rotation = 0.0;
    QImage focused;
    const double focus = timeCommand(big, command(20, QStringLiteral("focus_blur"), [&region](QDataStream &s) {
        s << qint32(region.shape);
        for (double v : {region.blurRadius, region.x, region.y, region.radius, region.softness, region.midpoint,
                         region.aspectRatio, region.rotation})
            s << v;
    }), &focused);
    std::printf("focus blur 4000 x 3000, sigma 5 (ours):    %7.3f s\n", focus);
    if (haveVips) {
        QImage mask(big.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < mask.height(); ++y) {
            uchar *row = mask.scanLine(y);
            for (int x = 0; x < mask.width(); ++x)
                row[x] = uchar(FocusBlur::weightAt(region, mask.width(), mask.height(), x + 0.5, y + 0.5) * 255.0 + 0.5);
        }
        if (mask.save(file("mask.png")) && run(vips, {QStringLiteral("copy"), file("mask.png"), file("mask.v")})) {
            const double mix = benchpeer::vipsOwnSeconds(vips, {QStringLiteral("ifthenelse"), file("mask.v"),
                                                                file("blur.v"), file("in.v"), file("focus.v"),
                                                                QStringLiteral("--blend")});
            if (vipsBlur > 0 && mix > 0) {
                const double net = vipsBlur + mix;
                std::printf("vips gaussblur + ifthenelse --blend:       %7.3f s (its own times, the mix %.3f s)\n", net, mix);
                std::printf("ours / vips:                               %7.2f\n", focus / net);
                if (run(vips, {QStringLiteral("copy"), file("focus.v"), file("focus.png")}))
                    printDifference("vips", meanDifference(focused, QImage(file("focus.png"))));
            }
        }
    }

    if (!GmicFilter::isCommandAvailable(QStringLiteral("fx_blur_angular"))) {
        std::printf("G'MIC radial blur:                         library not installed (Debian package libgmic-dev)\n");
        return 0;
    }
    const QImage square = picture(2000, 2000);
    QImage radialPicture;
    const double radial = timeCommand(square, command(107, QStringLiteral("radial blur"), [](QDataStream &s) {
        s << QStringLiteral("fx_blur_angular 2,50,50,0,1,1,0");
    }), &radialPicture);
    std::printf("G'MIC radial blur 2000 x 2000 (ours):      %7.3f s\n", radial);
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty() || !square.save(file("square.png")) || !run(convert, {file("square.png"), file("square.mpc")})) {
        std::printf("ImageMagick:                               not installed\n");
        return 0;
    }
    // G'MIC's amplitude and ImageMagick's angle do not measure the same
    // (amplitude 2 blurs about as far as 20 degrees): the angle whose output
    // comes nearest ours (untimed) is the one timed.
    int angle = -1;
    double nearest = -1;
    for (int candidate : {2, 5, 10, 15, 20, 25, 30, 40}) {
        const QString out = file("radial.png");
        if (!run(convert, {file("square.mpc"), QStringLiteral("-rotational-blur"), QString::number(candidate), out}))
            continue;
        const double difference = meanDifference(radialPicture, QImage(out));
        if (difference >= 0 && (nearest < 0 || difference < nearest)) {
            nearest = difference;
            angle = candidate;
        }
    }
    if (angle < 0) {
        std::printf("ImageMagick -rotational-blur:              no output to compare\n");
        return 0;
    }
    const double squareCopy = timeTool(convert, {file("square.mpc"), file("squarecopy.mpc")});
    const double rotational = timeTool(convert, {file("square.mpc"), QStringLiteral("-rotational-blur"),
                                                 QString::number(angle), file("radial.mpc")});
    const double net = std::max(1e-6, rotational - squareCopy);
    std::printf("ImageMagick -rotational-blur %-2d:           %7.3f s (%.3f s with load and save)\n", angle, net,
                rotational);
    std::printf("ours / ImageMagick:                        %7.2f\n", radial / net);
    printDifference("ImageMagick", nearest);
    return 0;
}
