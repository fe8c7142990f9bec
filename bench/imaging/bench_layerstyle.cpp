// Re-rendering the layer style (drop shadow, outside stroke, outer glow) of a
// 2000 x 2000 layer after one change, beside the same three made by vips
// (gaussblur, morph, composite) and by ImageMagick (-shadow, -morphology).
// Prints each time and the ratios. Built, not a test.

#include "PeerTools.h"

#include <framework/LayerStyleParams.h>
#include <framework/LayerStyleRender.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

using benchpeer::run;
using benchpeer::timeTool;

namespace {

constexpr int kSide = 2000;
// Size of both the shadow and the glow. The peers get half of it as their sigma, so 20 here is a
// sigma of 10 there.
constexpr int kShadowSize = 20;
// Radius of the stroke in pixels, and of the disc the peers dilate with.
constexpr int kStroke = 6;

// Milliseconds of the faster of two runs of `job`; -1 when it failed.
template<typename Job>
qint64 timed(Job job)
{
    qint64 best = -1;
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Any failed run discards the earlier one too, so a result of 0 or more means that both
        // runs succeeded.
        if (!job())
            return -1;
        // Whole milliseconds: a job faster than 1 ms gives 0, which is why the ratios below are
        // printed only for times above 0.
        const qint64 ms = timer.elapsed();
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QImage layer(kSide, kSide, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and everything outside the disc must have alpha 0 for the
    // styles to follow its edge.
    layer.fill(Qt::transparent);
    {
        // The inner block ends the painter before the layer is rendered and saved. The disc leaves
        // 300 pixels free on each side, ample room for the shadow, the glow and the stroke.
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 80, 40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(300, 300, 1400, 1400));
    }
    CLSLayerStyleAllParams style;
    // Switches these effects off so that the work stays comparable to the peers' shadow, glow and
    // stroke.
    style.hasBevel = style.hasInnerGrow = style.hasSatin = style.hasPattern = false;
    CLSDropShadowLayerStyle shadow;
    shadow.enable = true;
    shadow.size = kShadowSize;
    shadow.distance = 10;
    style.dropShadows.append(shadow);
    CLSBorderLayerStyle stroke;
    stroke.enable = true;
    stroke.size = kStroke;
    style.strokes.append(stroke);
    style.outerGrow.enable = true;
    style.outerGrow.size = kShadowSize;

    // Gives each timed run its own style: the shadow angle is 100 in the first and 101 in the
    // second.
    int changing = 0;
    const qint64 ours = timed([&] {
        style.dropShadows[0].angle = 100 + changing++; // one change, then a full re-render
        return !LayerStyleRender::render(layer, style).isNull();
    });

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("layer.png"));
    layer.save(png);
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    qint64 vipsMs = -1;
    if (!vips.isEmpty()) {
        const QString v = dir.filePath(QStringLiteral("layer.v"));
        const QString alpha = dir.filePath(QStringLiteral("alpha.v"));
        // Converting the PNG and taking out the alpha happen once, before the timing starts. Bands
        // count from 0, so band 3 is the alpha of an RGBA picture.
        run(vips, {QStringLiteral("copy"), png, v});
        run(vips, {QStringLiteral("extract_band"), v, alpha, QStringLiteral("3")});
        const QString mask = dir.filePath(QStringLiteral("disk.mat"));
        {
            // The block closes the file, which writes out its buffer before vips reads the mask.
            QFile file(mask);
            file.open(QIODevice::WriteOnly);
            // The stroke radius on both sides of a middle pixel: 2 * 6 + 1 = 13. The file starts
            // with the width and height of the mask, then has one line for each row.
            const int n = 2 * kStroke + 1;
            QByteArray text = QByteArray::number(n) + ' ' + QByteArray::number(n) + '\n';
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < n; ++x) {
                    const int dx = x - kStroke, dy = y - kStroke;
                    // In a vips morphology mask 255 is a set element and 128 one that is ignored,
                    // so the square becomes a disc. Offset (6, 0) gives 36 <= 36 and is inside;
                    // (5, 4) gives 41 and is outside.
                    text += dx * dx + dy * dy <= kStroke * kStroke ? "255 " : "128 ";
                }
                text += '\n';
            }
            file.write(text);
        }
        vipsMs = timed([&] {
            const QString shadowV = dir.filePath(QStringLiteral("shadow.v"));
            const QString glowV = dir.filePath(QStringLiteral("glow.v"));
            const QString strokeV = dir.filePath(QStringLiteral("stroke.v"));
            const QString joined = dir.filePath(QStringLiteral("joined.v"));
            // Four vips runs in a row, so the time includes four starts with their loads and
            // saves. The order matters: composite reads the three results, stacks them from the
            // first name upwards and puts the layer on top. The && stops at the first failure,
            // which makes the whole job count as failed.
            return run(vips, {QStringLiteral("gaussblur"), alpha, shadowV, QString::number(kShadowSize / 2.0)})
                   && run(vips, {QStringLiteral("gaussblur"), alpha, glowV, QString::number(kShadowSize / 2.0)})
                   && run(vips, {QStringLiteral("morph"), alpha, strokeV, mask, QStringLiteral("dilate")})
                   && run(vips, {QStringLiteral("composite"), QStringLiteral("%1 %2 %3 %4").arg(shadowV, glowV, strokeV, v),
                                 joined, QStringLiteral("2")});
        });
    }
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    qint64 magickMs = -1;
    if (!convert.isEmpty()) {
        const QString mpc = dir.filePath(QStringLiteral("layer.mpc"));
        // Made before the timing, so that the PNG is not decoded in the measured runs.
        run(convert, {png, mpc});
        magickMs = timed([&] {
            // A single run holds the whole chain. The -shadow argument becomes 100x10+10+0: full
            // opacity, sigma 10 and an offset of 10 pixels to the right.
            return run(convert, {mpc, QStringLiteral("("), QStringLiteral("+clone"), QStringLiteral("-background"),
                                 QStringLiteral("black"), QStringLiteral("-shadow"),
                                 QStringLiteral("100x%1+10+0").arg(kShadowSize / 2), QStringLiteral(")"),
                                 QStringLiteral("("), QStringLiteral("+clone"), QStringLiteral("-alpha"),
                                 QStringLiteral("extract"), QStringLiteral("-morphology"), QStringLiteral("Dilate"),
                                 QStringLiteral("Disk:%1").arg(kStroke), QStringLiteral(")"),
                                 QStringLiteral("-background"), QStringLiteral("none"), QStringLiteral("-layers"),
                                 QStringLiteral("merge"), dir.filePath(QStringLiteral("out.mpc"))});
        });
    }
    out << "layer style 2000x2000 (drop shadow, stroke, outer glow), best of 2\n";
    out << "ours:        " << ours << " ms\n";
    // -1 ms means that the tool was not found or a run failed, and the ratio is then left out.
    // Ours at 120 ms beside 400 ms prints 0.30, so below 1 means ours is faster.
    out << "vips:        " << vipsMs << " ms" << (vipsMs > 0 ? QStringLiteral("  ratio %1").arg(double(ours) / vipsMs, 0, 'f', 2) : QString()) << "\n";
    out << "ImageMagick: " << magickMs << " ms" << (magickMs > 0 ? QStringLiteral("  ratio %1").arg(double(ours) / magickMs, 0, 'f', 2) : QString()) << "\n";
    return 0;
}
