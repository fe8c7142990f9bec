#include "TestMain.h"

#include <framework/LayerStyleParams.h>
#include <framework/LayerStyleRender.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

constexpr int kSide = 64;

QImage square(const QColor &colour = Qt::white)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

CLSLayerStyleAllParams emptyStyle()
{
    CLSLayerStyleAllParams style;
    style.hasBevel = style.hasInnerGrow = style.hasSatin = style.hasPattern = style.hasOuterGrow = false;
    return style;
}

// A grey plane (canvas of the render's size) holding the square's alpha, moved by (dx, dy).
QImage alphaPlane(int size, int margin, int dx, int dy)
{
    QImage plane(size, size, QImage::Format_Grayscale8);
    plane.fill(0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int px = margin + x + dx;
            const int py = margin + y + dy;
            if (px >= 0 && py >= 0 && px < size && py < size)
                plane.scanLine(py)[px] = 255;
        }
    return plane;
}

bool run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

// Layer-style pixels against independent tools on a small opaque square.
class TestLayerStyleRender : public QObject
{
    Q_OBJECT

private slots:
    void colourOverlayIsExact_data()
    {
        QTest::addColumn<QString>("blend");
        QTest::newRow("normal") << QStringLiteral("SourceOver");
        QTest::newRow("unknown mode draws normally") << QStringLiteral("Sparkle");
    }
    void colourOverlayIsExact()
    {
        QFETCH(QString, blend);
        CLSLayerStyleAllParams style = emptyStyle();
        CLSColorOverlayLayerStyle overlay;
        overlay.enable = true;
        overlay.fillColor = QStringLiteral("#3366cc");
        overlay.blendMode = blend;
        style.colorOverlays.append(overlay);
        QCOMPARE(LayerStyleRender::outsideMargin(style), 0);
        const QImage out = LayerStyleRender::render(square(), style).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(out.size(), QSize(kSide, kSide));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                QCOMPARE(out.pixel(x, y), qRgba(0x33, 0x66, 0xcc, 255));
    }

    void dropShadowMatchesAGaussianOfTheOffsetAlpha()
    {
        const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
        if (vips.isEmpty())
            QSKIP("vips is not installed");
        CLSLayerStyleAllParams style = emptyStyle();
        CLSDropShadowLayerStyle shadow;
        shadow.enable = true;
        shadow.angle = 180; // light from the left: the shadow falls to the right
        shadow.distance = 6;
        shadow.size = 8;
        shadow.opacity = 100;
        style.dropShadows.append(shadow);
        const int margin = LayerStyleRender::outsideMargin(style);
        const QImage out = LayerStyleRender::render(square(), style).convertToFormat(QImage::Format_ARGB32);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString in = dir.filePath(QStringLiteral("alpha.png"));
        const QString blurred = dir.filePath(QStringLiteral("blurred.png"));
        QVERIFY(alphaPlane(out.width(), margin, 6, 0).save(in));
        QVERIFY(run(vips, {QStringLiteral("gaussblur"), in, blurred,
                           QString::number(LayerStyleRender::sigmaForSize(8)), QStringLiteral("--min-ampl"),
                           QStringLiteral("0.001"), QStringLiteral("--precision"), QStringLiteral("float")}));
        const QImage reference(blurred);
        QVERIFY(!reference.isNull());
        int worst = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const bool inContent = x >= margin && y >= margin && x < margin + kSide && y < margin + kSide;
                if (inContent)
                    continue;
                const int diff = std::abs(qAlpha(out.pixel(x, y)) - qGray(reference.pixel(x, y)));
                worst = std::max(worst, diff);
            }
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
    }

    void outerStrokeCoversADiskDilation()
    {
        const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        if (convert.isEmpty())
            QSKIP("ImageMagick is not installed");
        const int n = 5;
        CLSLayerStyleAllParams style = emptyStyle();
        CLSBorderLayerStyle stroke;
        stroke.enable = true;
        stroke.size = n;
        stroke.style = 0;
        stroke.fillColor = QStringLiteral("#ff0000");
        style.strokes.append(stroke);
        const int margin = LayerStyleRender::outsideMargin(style);
        const QImage out = LayerStyleRender::render(square(), style).convertToFormat(QImage::Format_ARGB32);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("alpha.png"));
        const QString dilated = dir.filePath(QStringLiteral("dilated.png"));
        QVERIFY(alphaPlane(out.width(), margin, 0, 0).save(in));
        QVERIFY(run(convert, {in, QStringLiteral("-morphology"), QStringLiteral("Dilate"),
                              QStringLiteral("Disk:%1").arg(n), dilated}));
        const QImage reference(dilated);
        QVERIFY(!reference.isNull());
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const bool inContent = x >= margin && y >= margin && x < margin + kSide && y < margin + kSide;
                if (inContent)
                    continue;
                const bool ours = out.pixel(x, y) == qRgba(255, 0, 0, 255);
                const bool theirs = qGray(reference.pixel(x, y)) >= 128;
                if (ours == theirs)
                    continue;
                // Only the outermost ring may differ.
                const int dx = std::max({margin - x, 0, x - (margin + kSide - 1)});
                const int dy = std::max({margin - y, 0, y - (margin + kSide - 1)});
                const double d = std::sqrt(double(dx * dx + dy * dy));
                QVERIFY2(d > n - 1 && d <= n + 1, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
    }

    // Sizes beyond the editors' ranges are clamped, so the picture stays bounded.
    void hugeSizesAreClamped()
    {
        CLSLayerStyleAllParams style = emptyStyle();
        CLSDropShadowLayerStyle shadow;
        shadow.enable = true;
        shadow.distance = 1000000;
        shadow.size = -5;
        style.dropShadows.append(shadow);
        CLSBorderLayerStyle stroke;
        stroke.enable = true;
        stroke.size = 1 << 30;
        style.strokes.append(stroke);
        QCOMPARE(LayerStyleRender::outsideMargin(style), 1000);
        const QImage out = LayerStyleRender::render(QImage(2, 2, QImage::Format_ARGB32), style);
        QCOMPARE(out.size(), QSize(2002, 2002));
    }
};

VMC_TEST_CLASS(TestLayerStyleRender)
#include "tst_layerstyle_render.moc"
