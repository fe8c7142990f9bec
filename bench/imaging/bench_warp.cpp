// bench_warp [folder]: one preview step of the control-point warp (and one
// of the free-warp grid) on a
// 4000 x 3000 RGB picture (three points dragged apart), beside `vips mapim`
// with the same map (our source position of every pixel, as a two-band float
// image) and ImageMagick `-distort Shepards` with the same points. Each peer's
// load and save is taken out by timing a plain copy through it on the same
// file (.v for vips, .mpc for ImageMagick). Prints the times and the ratios.

#include "PeerTools.h"

#include <kvobjects/ControlPointWarp.h>
#include <kvobjects/MeshWarp.h>

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using benchpeer::run;
using benchpeer::timeTool;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kRuns = 3;

QImage picture()
{
    return benchpeer::stripedPicture(kWidth, kHeight, true);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object, which loads its platform plugin on
    // construction; a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const auto file = [&folder](const char *name) -> QString { return folder + QLatin1Char('/') + QLatin1String(name); };

    const QImage in = picture();
    if (!in.save(file("in.png"))) {
        std::fprintf(stderr, "cannot write to %s\n", qPrintable(folder));
        return 1;
    }
    // The two lists belong together by index: the point at (800, 700) is dragged to (900, 800).
    // They must have equal lengths, because the loop that builds ImageMagick's arguments indexes
    // both by the size of `from`.
    const QList<QPointF> from{{800, 700}, {3200, 900}, {2000, 2400}};
    const QList<QPointF> to{{900, 800}, {3050, 950}, {2100, 2250}};

    double ours = -1;
    for (int i = 0; i < kRuns; ++i) {
        // The warp changes the picture it is given, so each run starts from a copy and `in` stays
        // unwarped.
        QImage copy = in;
        QElapsedTimer timer;
        timer.start();
        if (!ControlPointWarp::apply(copy, from, to)) {
            std::fprintf(stderr, "the warp failed\n");
            return 1;
        }
        const double s = timer.nsecsElapsed() / 1e9;
        ours = ours < 0 ? s : std::min(ours, s);
    }
    std::printf("picture %d x %d RGB, three control points, best of %d runs\n", kWidth, kHeight, kRuns);
    std::printf("ours (one warp step):           %7.3f s\n", ours);
    // The free warp: a 4 x 4 grid with its middle node dragged.
    QVector<QPointF> nodes = MeshWarp::regularNodes(in.size(), 4, 4);
    // Four cells a side have five nodes a side, 25 in all, so the middle one is 2 * 5 + 2 = 12.
    // Another grid size needs another index here and the same size in the apply call below.
    nodes[12] += QPointF(180, -120);
    double grid = -1;
    for (int i = 0; i < kRuns; ++i) {
        QImage copy = in;
        QElapsedTimer timer;
        timer.start();
        if (!MeshWarp::apply(copy, 4, 4, nodes)) {
            std::fprintf(stderr, "the grid warp failed\n");
            return 1;
        }
        const double s = timer.nsecsElapsed() / 1e9;
        grid = grid < 0 ? s : std::min(grid, s);
    }
    std::printf("ours (free-warp grid step):     %7.3f s\n", grid);

    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (vips.isEmpty()) {
        std::printf("vips:                           not installed (Debian package libvips-tools)\n");
    } else {
        // The same map: the source position of every output pixel.
        std::vector<float> map(size_t(kWidth) * kHeight * 2);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // mapim asks for each output pixel where to read in the input, so the map holds
                // the backward direction, from the warped picture to the original.
                const QPointF s = ControlPointWarp::sourceOf(from, to, QPointF(x, y));
                // Two floats for each pixel, x before y, row after row: pixel (1, 0) is at 2 and
                // 3, and pixel (0, 1) starts at 8000.
                map[(size_t(y) * kWidth + x) * 2] = float(s.x());
                map[(size_t(y) * kWidth + x) * 2 + 1] = float(s.y());
            }
        }
        QFile raw(file("map.raw"));
        if (raw.open(QIODevice::WriteOnly)) {
            // Raw floats without a header, 4000 * 3000 * 2 * 4 = 96,000,000 bytes. The size, band
            // count and format given to rawload below have to match, since the file itself does
            // not tell them.
            raw.write(reinterpret_cast<const char *>(map.data()), qint64(map.size() * sizeof(float)));
            raw.close();
        }
        if (run(vips, {QStringLiteral("copy"), file("in.png"), file("in.v")})
            && run(vips, {QStringLiteral("rawload"), file("map.raw"), file("map.v"), QString::number(kWidth),
                          QString::number(kHeight), QStringLiteral("2"), QStringLiteral("--format"),
                          QStringLiteral("float")})) {
            const double copy = timeTool(vips, {QStringLiteral("copy"), file("in.v"), file("copy.v")});
            const double warp = timeTool(vips, {QStringLiteral("mapim"), file("in.v"), file("vips.v"), file("map.v")});
            if (copy >= 0 && warp >= 0) {
                // The floor of 1 ms keeps the divisions below from a zero or negative time when
                // the warp takes no longer than the copy. The copy covers the picture's load and
                // save; reading map.v stays in the net time.
                const double net = std::max(1e-3, warp - copy);
                std::printf("vips mapim:                     %7.3f s (%.3f s with load and save, copy %.3f s)\n", net,
                            warp, copy);
                std::printf("ours / vips:                    %7.2f (goal: 2 or less)\n", ours / net);
                // Uses the same mapim time as the line above, so the grid step is measured against
                // the three-point map.
                std::printf("grid / vips:                    %7.2f (goal: 2 or less)\n", grid / net);
            }
        }
    }

    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        std::printf("ImageMagick:                    not installed\n");
    } else if (run(convert, {file("in.png"), file("in.mpc")})) {
        // Shepards takes each pair as source, then destination, so the first entry is "800,700
        // 900,800". All pairs are joined with spaces into one argument.
        QStringList pairs;
        for (int i = 0; i < from.size(); ++i)
            pairs << QStringLiteral("%1,%2 %3,%4").arg(from[i].x()).arg(from[i].y()).arg(to[i].x()).arg(to[i].y());
        const double copy = timeTool(convert, {file("in.mpc"), file("copy.mpc")});
        const double warp = timeTool(convert, {file("in.mpc"), QStringLiteral("-distort"), QStringLiteral("Shepards"),
                                               pairs.join(QLatin1Char(' ')), file("im.mpc")});
        if (copy >= 0 && warp >= 0) {
            const double net = std::max(1e-3, warp - copy);
            std::printf("ImageMagick -distort Shepards:  %7.3f s (%.3f s with load and save, copy %.3f s)\n", net,
                        warp, copy);
            // Ours is the divisor here, unlike in the vips ratios, so a larger number means ours
            // is faster.
            std::printf("ImageMagick / ours:             %7.2f\n", net / ours);
        }
    }
    return 0;
}
