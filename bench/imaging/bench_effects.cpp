// bench_effects [folder]: focus blur of a 4000 x 3000 picture through the
// picture's effect command (blur radius 10, a Gaussian of sigma 5 outside the
// focus region) beside `vips gaussblur` of the whole picture at sigma 5, the
// peer's load and save taken out by a plain copy through it on a .v file; and
// the G'MIC radial blur of a 2000 x 2000 picture through the command. Prints
// the times and the ratio.

#include "PeerTools.h"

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

// Seconds of the fastest run of the command on a fresh picture object.
double timeCommand(const QImage &image, const QByteArray &bytes)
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
    }
    return best;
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
    const double focus = timeCommand(big, command(20, QStringLiteral("focus_blur"), [](QDataStream &s) {
        s << qint32(0);
        for (double v : {10.0, 0.5, 0.5, 0.75, 0.25, 0.5, 0.0, 0.0})
            s << v;
    }));
    std::printf("focus blur 4000 x 3000, sigma 5 (ours):  %7.3f s\n", focus);
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (vips.isEmpty() || !big.save(file("in.png"))
        || timeTool(vips, {QStringLiteral("copy"), file("in.png"), file("in.v")}) < 0) {
        std::printf("vips:                                    not installed (Debian package libvips-tools)\n");
    } else {
        const double copy = timeTool(vips, {QStringLiteral("copy"), file("in.v"), file("copy.v")});
        const double blur = timeTool(vips, {QStringLiteral("gaussblur"), file("in.v"), file("out.v"),
                                            QStringLiteral("5")});
        const double net = std::max(1e-6, blur - copy);
        std::printf("vips gaussblur sigma 5:                  %7.3f s (%.3f s with load and save)\n", net, blur);
        std::printf("ours / vips:                             %7.2f (goal: within 1.5)\n", focus / net);
    }

    if (!GmicFilter::isCommandAvailable(QStringLiteral("fx_blur_angular"))) {
        std::printf("G'MIC radial blur:                       library not installed (Debian package libgmic-dev)\n");
        return 0;
    }
    const double radial = timeCommand(picture(2000, 2000), command(107, QStringLiteral("radial blur"), [](QDataStream &s) {
        s << QStringLiteral("fx_blur_angular 2,50,50,0,1,1,0");
    }));
    std::printf("G'MIC radial blur 2000 x 2000 (ours):    %7.3f s\n", radial);
    return 0;
}
