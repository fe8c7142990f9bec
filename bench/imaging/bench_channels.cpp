// bench_channels [folder]: a 4000 x 3000 page drawn with its red channel
// hidden and its red channel taken out as a grey picture, beside ImageMagick
// (`-channel R -evaluate set 0`, `-channel R -separate`) and `vips
// extract_band`. Each peer's load and save is taken out by timing a plain copy
// through it on the same file (.v for vips, .mpc for ImageMagick). Prints the
// times and the ratios.

#include "PeerTools.h"

#include <framework/framework.h>
#include <kvobjects/kvobjects.h>
#include <qimageex/QImageEx.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using benchpeer::run;
using benchpeer::timeTool;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kRuns = 5;

// Upright lines only, at x = 0, 200 and so on to 3800.
QImage picture()
{
    return benchpeer::stripedPicture(kWidth, kHeight, false);
}

// Seconds of the fastest of kRuns calls of `step`; -1 only marks that no run has been timed yet.
// The minimum is used because other load on the machine can only lengthen a run. The peers' times
// from timeTool are minimums too, over its default of three runs.
double best(const std::function<void()> &step)
{
    double fastest = -1;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        const double s = timer.nsecsElapsed() / 1e9;
        fastest = fastest < 0 ? s : std::min(fastest, s);
    }
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so this has to come first; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    // The stated return type makes a finished QString even in a build where + yields a string
    // builder that refers to its operands.
    const auto file = [&folder](const char *name) -> QString { return folder + QLatin1Char('/') + QLatin1String(name); };

    const QImage in = picture();
    // The peers start from this file, while the page below gets the same picture straight from
    // memory.
    if (!in.save(file("in.png"))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file("in.png")));
        return 1;
    }
    // Has to come before the GetFramework() calls; ReleaseFramework() at the end is its
    // counterpart.
    CreateFramework(0);
    IDocument *doc = GetFramework()->newDocument(0, QString());
    GetFramework()->setCurrentDocument(doc);
    doc->setSize(QSizeF(kWidth, kHeight));
    IKvPage *page = doc->getCurrentPage();
    CKVRootObject *obj = createObject_image(0, -1, true, page);
    if (!obj || !obj->loadFromImage(in) || !page->addObject(obj, QPointF(0, 0), false, false)) {
        std::fprintf(stderr, "the picture could not be placed\n");
        return 1;
    }

    // The drawing alone, with all channels still shown: the base that is subtracted from both
    // later figures.
    const double plain = best([page] { page->renderImage(true, true); });
    page->getChannelInfo()->setChannalVisible(5, false, QString());
    const double hidden = best([page] { page->renderImage(true, true); });
    // Shown again before the next timing, so that the channel is taken from the full page.
    page->getChannelInfo()->setChannalVisible(5, true, QString());
    const double extract = best([page] {
        QImageEx red;
        page->getColorChannelImage(red, 0, 0);
    });
    std::printf("page %d x %d\n", kWidth, kHeight);
    std::printf("ours, page drawn:                %7.3f s\n", plain);
    // The differences are printed as they come, so noise can make them slightly negative: 0.210 s
    // hidden against 0.215 s plain gives -0.005 s. Only the ratios at the end cut them off at
    // zero.
    std::printf("ours, drawn with red hidden:     %7.3f s (the hiding itself %.3f s)\n", hidden, hidden - plain);
    std::printf("ours, red channel taken out:     %7.3f s (the taking out itself %.3f s)\n", extract, extract - plain);

    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (vips.isEmpty()) {
        std::printf("vips:                            not installed (Debian package libvips-tools)\n");
    } else if (run(vips, {QStringLiteral("copy"), file("in.png"), file("in.v")})) {
        const double copy = timeTool(vips, {QStringLiteral("copy"), file("in.v"), file("copy.v")});
        const double band = timeTool(vips, {QStringLiteral("extract_band"), file("in.v"), file("red.v"), QStringLiteral("0")});
        // A negative time means that a run failed, and then no figure is printed for this tool.
        if (copy >= 0 && band >= 0) {
            // The band alone is written faster than a whole copy, so the copy cannot be
            // taken off: vips is timed with its load and save, ours with the page's drawing.
            std::printf("vips extract_band:               %7.3f s with load and save (a copy takes %.3f s)\n",
                        band, copy);
            std::printf("ours (drawn and taken out) / vips: %5.2f\n", extract / band);
        }
    }
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        std::printf("ImageMagick:                     not installed\n");
    } else if (run(convert, {file("in.png"), file("in.mpc")})) {
        // The PNG was turned into ImageMagick's own cache format before any timing, so its
        // decoding is in none of these figures.
        const double copy = timeTool(convert, {file("in.mpc"), file("copy.mpc")});
        const double zero = timeTool(convert, {file("in.mpc"), QStringLiteral("-channel"), QStringLiteral("R"),
                                               QStringLiteral("-evaluate"), QStringLiteral("set"), QStringLiteral("0"),
                                               file("zero.mpc")});
        const double separate = timeTool(convert, {file("in.mpc"), QStringLiteral("-channel"), QStringLiteral("R"),
                                                   QStringLiteral("-separate"), file("sep.mpc")});
        if (copy >= 0 && zero >= 0 && separate >= 0) {
            // The floor keeps the divisor positive when an operation times no slower than the
            // copy: 0.050 s against 0.052 s would give -0.002 s and becomes 0.0001 s. A ratio
            // resting on the floor says little.
            const double zeroNet = std::max(1e-4, zero - copy);
            const double sepNet = std::max(1e-4, separate - copy);
            std::printf("convert -evaluate set 0:         %7.3f s (copy %.3f s)\n", zeroNet, copy);
            std::printf("convert -separate:               %7.3f s\n", sepNet);
            // Whole times are compared first, then the net ones. With 0.30 s hidden, 0.25 s plain,
            // 0.20 s for the peer and 0.10 s for its copy, this line gives 1.50 and the net ratio
            // is 0.05 / 0.10 = 0.50.
            std::printf("ours (drawn, red hidden) / IM, with its load and save: %5.2f\n", hidden / zero);
            std::printf("ours (taken out) / IM, with its load and save:         %5.2f\n", extract / separate);
            std::printf("hiding alone / IM set 0 alone:   %7.2f\n", std::max(0.0, hidden - plain) / zeroNet);
            std::printf("taking out alone / IM -separate alone: %5.2f\n", std::max(0.0, extract - plain) / sepNet);
        }
    }
    ReleaseFramework();
    return 0;
}
