// Adjustment layers and histograms against their peers (built, not a test):
// bench_adjustlayers [folder]
//  - a 4000 x 3000 page with a picture under a levels and a curves layer, rendered,
//    against `vips maplut` with the same combined table and ImageMagick `-level`;
//  - the five histograms of a 6000 x 4000 picture against `vips hist_find`.
// Each peer's load and save are taken off by a plain copy of the same file
// (vips's tone table by its own report of the evaluation); a difference that
// the noise of starting the peer swallows is reported as not measured, never
// as a time of its own.

#include "PeerTools.h"

#include "imaging/tonal/HistogramSet.h"

#include <framework/EffectLayerParams.h>
#include <framework/EffectLayerRender.h>
#include <framework/framework.h>
#include <kvobjects/ImageObject.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using benchpeer::run;

namespace {

constexpr int kRuns = 3;
// The peers' times are the difference of two process runs: more runs keep the noise of
// starting and of the file system out of the smaller figure.
constexpr int kPeerRuns = 9;

double timeTool(const QString &program, const QStringList &arguments)
{
    return benchpeer::timeTool(program, arguments, kPeerRuns);
}

const QString kLevels = QStringLiteral(
    "{\"effecttype\":1000,\"low_input\":[20,0,0,0,0],\"high_input\":[230,255,255,255,255],\"gamma\":[1.2,1,1,1,1]}");
const QString kCurves = QStringLiteral("{\"effecttype\":1003,\"curves\":[[[0,0],[128,100],[255,255]],[[0,0],[255,255]],"
                                       "[[0,0],[255,255]],[[0,0],[255,255]],[[0,0],[255,255]]]}");

QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(random.bounded(33)) - 16;
            line[x] = qRgb(qBound(0, x * 255 / w + n, 255), qBound(0, y * 255 / h + n, 255),
                           qBound(0, 255 - (x + y) * 255 / (w + h) + n, 255));
        }
    }
    return image;
}

template<typename F>
double bestOf(F body)
{
    double best = -1;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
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
    // In memory where the system has it, so the peers' file times stay small and steady.
    QTemporaryDir temporary(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                ? QStringLiteral("/dev/shm/bench_adjustlayers-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/bench_adjustlayers-XXXXXX"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const auto file = [&folder](const char *name) -> QString { return folder + QLatin1Char('/') + QLatin1String(name); };
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));

    // --- a page under two layers --------------------------------------------------------------
    IFramework *fw = CreateFramework(0);
    fw->start(false, false);
    IDocument *doc = fw->newDocument(0, QString());
    fw->setCurrentDocument(doc);
    doc->setSize(QSizeF(4000, 3000));
    IKvPage *page = doc->getCurrentPage();
    const QImage picture = photo(4000, 3000);
    auto *object = new CImageObject;
    object->loadFromImage(picture);
    page->addObject(object, QPointF(0, 0), false, false);
    for (const QString &params : {kLevels, kCurves}) {
        CKVRootObject *layer = fw->createObject(OT_EFFECTLAYER, -1, true, nullptr);
        layer->setOtherParams(QStringLiteral("effectlayer_params"), params);
        page->addObject(layer, QPointF(0, 0), false, false);
    }
    page->renderImage(true, true); // the picture's pixels are ready from here on
    const double pageRender = bestOf([&] { page->renderImage(true, true); });
    QImage direct = picture;
    const double kernels = bestOf([&] {
        direct = picture;
        EffectLayerRender::applyJson(direct, kLevels);
        EffectLayerRender::applyJson(direct, kCurves);
    });
    std::printf("page 4000 x 3000 under a levels and a curves layer, best of %d runs\n", kRuns);
    std::printf("ours, page render:              %7.3f s\n", pageRender);
    std::printf("ours, the two layers' pixels:   %7.3f s\n", kernels);

    // The combined table of the two layers, for vips maplut.
    QImage ramp(256, 1, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        ramp.setPixel(i, 0, qRgb(i, i, i));
    EffectLayerRender::applyJson(ramp, kLevels);
    EffectLayerRender::applyJson(ramp, kCurves);
    picture.save(file("page.png"));
    ramp.save(file("lut.png"));
    if (!vips.isEmpty() && run(vips, {QStringLiteral("copy"), file("page.png"), file("page.v")})
        && run(vips, {QStringLiteral("copy"), file("lut.png"), file("lut.v")})) {
        const double copy = timeTool(vips, {QStringLiteral("copy"), file("page.v"), file("copy.v")});
        const double lut = timeTool(vips, {QStringLiteral("maplut"), file("page.v"), file("mapped.v"), file("lut.v")});
        // The program's start and the file's load dwarf the table itself, so the
        // wall-time difference says little (it can come out at nothing): the
        // figure is the time vips measures for its own evaluation.
        const double net = benchpeer::vipsOwnSeconds(
            vips, {QStringLiteral("maplut"), file("page.v"), file("mapped.v"), file("lut.v")}, kRuns);
        std::printf("vips maplut (its own time):     %7.3f s (%.3f s with start, load and save, copy %.3f s)\n", net,
                    lut, copy);
        if (net <= 0) {
            std::printf("vips reported no time of its own\n");
        } else {
            std::printf("ours (layers' pixels) / vips:   %7.2f\n", kernels / net);
            std::printf("ours (page render) / vips:      %7.2f\n", pageRender / net);
        }
    } else {
        std::printf("vips:                           not run\n");
    }
    if (!convert.isEmpty() && run(convert, {file("page.png"), file("page.mpc")})) {
        const double copy = timeTool(convert, {file("page.mpc"), file("copy.mpc")});
        const double level = timeTool(convert, {file("page.mpc"), QStringLiteral("-level"), QStringLiteral("8%,90%,1.2"),
                                                file("level.mpc")});
        const double net = level - copy;
        std::printf("ImageMagick -level:             %7.3f s (%.3f s with load and save, copy %.3f s)\n", net, level,
                    copy);
        if (net > 0)
            std::printf("ImageMagick / ours (layers):    %7.2f\n", net / kernels);
        else
            std::printf("ImageMagick / ours (layers):    not measured (the copy took as long)\n");
    } else {
        std::printf("ImageMagick:                    not run\n");
    }

    // --- histograms ---------------------------------------------------------------------------
    const QImage large = photo(6000, 4000).convertToFormat(QImage::Format_ARGB32);
    QVector<int> counts[CHistogramSet::kChannels];
    const double ours = bestOf([&] { CHistogramSet::count(large, counts); });
    std::printf("\nhistograms of a 6000 x 4000 picture (five channels), best of %d runs\n", kRuns);
    std::printf("ours:                           %7.3f s\n", ours);
    large.save(file("large.png"));
    if (!vips.isEmpty() && run(vips, {QStringLiteral("copy"), file("large.png"), file("large.v")})) {
        // The histogram it writes is tiny, so a copy of the picture would
        // overstate what there is to take off: the baseline is the start of
        // the program on a picture of one pixel (the native file is mapped,
        // its pixels read as the histogram needs them).
        QImage(1, 1, QImage::Format_RGB32).save(file("tiny.png"));
        run(vips, {QStringLiteral("copy"), file("tiny.png"), file("tiny.v")});
        const double start = timeTool(vips, {QStringLiteral("hist_find"), file("tiny.v"), file("tinyhist.v")});
        const double hist = timeTool(vips, {QStringLiteral("hist_find"), file("large.v"), file("hist.v")});
        const double net = hist - start;
        std::printf("vips hist_find (3 bands):       %7.3f s (%.3f s in all, %.3f s for one pixel)\n", net, hist,
                    start);
        if (net > 0)
            std::printf("ours / vips:                    %7.2f\n", ours / net);
        else
            std::printf("ours / vips:                    not measured (the one-pixel run took as long)\n");
    }
    ReleaseFramework();
    return 0;
}
