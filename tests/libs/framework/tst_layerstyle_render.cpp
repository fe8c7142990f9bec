/*
 * Renders layer styles on a small opaque square and compares the pixels with fixed colours or with
 * a picture that vips or ImageMagick makes from the same alpha shape. A rendering test fills a
 * CLSLayerStyleAllParams and hands it to LayerStyleRender::render. Where an effect may reach past
 * the square, the test also asks outsideMargin for the border added on each side, so that source
 * pixel (x, y) is looked up at (margin + x, margin + y). The texture folders belong to no style
 * object, so both texture tests call setTextureFolders before they resolve or draw anything.
 */
#include "TestMain.h"

#include <framework/LayerStyleParams.h>
#include <framework/LayerStyleRender.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Small enough for loops over each pixel, yet wide enough that the middle, 32 pixels from an edge,
// lies beyond the 8-pixel bevels used below.
constexpr int kSide = 64;

// Opaque throughout, so the alpha shape an effect starts from is a plain 64 by 64 block that
// alphaPlane can reproduce exactly.
QImage square(const QColor &colour = Qt::white)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Switches off the five effects that have a flag of their own. Overlays, strokes and drop shadows
// are lists instead, and a test turns one on by appending an entry with enable set.
CLSLayerStyleAllParams emptyStyle()
{
    CLSLayerStyleAllParams style;
    style.hasBevel = style.hasInnerGrow = style.hasSatin = style.hasPattern = style.hasOuterGrow = false;
    return style;
}

// A grey plane (canvas of the render's size) holding the square's alpha, moved by (dx, dy).
QImage alphaPlane(int size, int margin, int dx, int dy)
{
    // One byte per pixel, so scanLine(py)[px] below addresses a pixel directly. The plane is black
    // (alpha 0) until the square is written as 255.
    QImage plane(size, size, QImage::Format_Grayscale8);
    plane.fill(0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // With a margin of 10 and dx of 6, source column 0 lands in column 16. Parts moved
            // past the border are dropped by the range test below, as scanLine does no clipping of
            // columns.
            const int px = margin + x + dx;
            const int py = margin + y + dy;
            if (px >= 0 && py >= 0 && px < size && py < size)
                plane.scanLine(py)[px] = 255;
        }
    return plane;
}

// Succeeds only for a program that started, ended within 60 seconds, did not crash and returned 0.
// The exit status is tested before the exit code because the code means nothing after a crash.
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
        // Both rows expect the same pixels: a blend name the renderer does not know has to give
        // the plain SourceOver result, not drop the overlay.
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
        // An overlay stays within the layer, so no border is added and the loops below can use
        // source coordinates unchanged.
        QCOMPARE(LayerStyleRender::outsideMargin(style), 0);
        // Converted to ARGB32 so that pixel() is compared without premultiplied colour, whatever
        // format render returns.
        const QImage out = LayerStyleRender::render(square(), style).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(out.size(), QSize(kSide, kSide));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                QCOMPARE(out.pixel(x, y), qRgba(0x33, 0x66, 0xcc, 255));
    }

    // Builds the expected shadow outside the renderer: the square's alpha is shifted by the
    // shadow's offset, blurred by vips and compared with the alpha of the rendered border. The
    // test is skipped where vips is not installed.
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
        // At full opacity the shadow's alpha is the blurred alpha itself, so the two pictures
        // compare without any scaling.
        shadow.opacity = 100;
        style.dropShadows.append(shadow);
        const int margin = LayerStyleRender::outsideMargin(style);
        const QImage out = LayerStyleRender::render(square(), style).convertToFormat(QImage::Format_ARGB32);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString in = dir.filePath(QStringLiteral("alpha.png"));
        const QString blurred = dir.filePath(QStringLiteral("blurred.png"));
        // The plane has the canvas size and the same margin, so both pictures share their
        // coordinates. The shift (6, 0) is what angle 180 and distance 6 amount to, and must
        // change along with them.
        QVERIFY(alphaPlane(out.width(), margin, 6, 0).save(in));
        // The renderer's own size-to-sigma rule supplies the blur width, so this test checks the
        // blur's shape and place, not that rule. The low minimum amplitude keeps the faint tail of
        // the Gaussian, and float precision avoids rounding the mask to integers; either would eat
        // into the tolerance of 2.
        QVERIFY(run(vips, {QStringLiteral("gaussblur"), in, blurred,
                           QString::number(LayerStyleRender::sigmaForSize(8)), QStringLiteral("--min-ampl"),
                           QStringLiteral("0.001"), QStringLiteral("--precision"), QStringLiteral("float")}));
        const QImage reference(blurred);
        QVERIFY(!reference.isNull());
        int worst = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                // Under the square the output is opaque because of the content, which says nothing
                // about the shadow, so just the border is compared.
                const bool inContent = x >= margin && y >= margin && x < margin + kSide && y < margin + kSide;
                if (inContent)
                    continue;
                const int diff = std::abs(qAlpha(out.pixel(x, y)) - qGray(reference.pixel(x, y)));
                worst = std::max(worst, diff);
            }
        // Two levels out of 255 leave room for rounding in both blurs. The largest difference is
        // gathered first so that a failure reports it once instead of stopping at the first pixel.
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
    }

    // Compares the red area around the square with ImageMagick's dilation of the same alpha by a
    // disk of radius n. The two may round the rim of the disk differently, so a mismatch is judged
    // by its distance from the square.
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
                // Only fully opaque red counts as covered here; a partly covered rim pixel counts
                // as bare and then has to pass the distance check below.
                const bool ours = out.pixel(x, y) == qRgba(255, 0, 0, 255);
                const bool theirs = qGray(reference.pixel(x, y)) >= 128;
                if (ours == theirs)
                    continue;
                // Only the outermost ring may differ.
                const int dx = std::max({margin - x, 0, x - (margin + kSide - 1)});
                // Zero while the row lies within the square, otherwise the number of rows to the
                // nearest one of it. dx does the same for columns, so (dx, dy) leads to the
                // closest square pixel.
                const int dy = std::max({margin - y, 0, y - (margin + kSide - 1)});
                const double d = std::sqrt(double(dx * dx + dy * dy));
                // With n = 5 a mismatch is accepted for 4 < d <= 6. A pixel 3 columns and 4 rows
                // off a corner has d = 5 and may differ; one 3 columns off an edge has d = 3 and
                // must agree.
                QVERIFY2(d > n - 1 && d <= n + 1, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
    }

    // Paths are relative to a temporary folder that exists only once the test runs, so the test
    // completes them. The leading @ marks the row whose path has to stay relative.
    void textureComesOnlyFromTrustedFolders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("inside the data folder") << QStringLiteral("data/tex.png") << true;
        QTest::newRow("outside") << QStringLiteral("elsewhere/tex.png") << false;
        QTest::newRow("dot-dot out of the data folder") << QStringLiteral("data/../elsewhere/tex.png") << false;
        // Refused although it would resolve to the allowed file: a path with a dot-dot step is
        // turned down even when it ends up inside.
        QTest::newRow("dot-dot staying inside") << QStringLiteral("data/../data/tex.png") << false;
        QTest::newRow("relative") << QStringLiteral("@data/tex.png") << false;
        QTest::newRow("missing file") << QStringLiteral("data/none.png") << false;
        // The link itself sits in the data folder but its target does not, so comparing the path's
        // text with the folder would not be enough; the link has to be resolved.
        QTest::newRow("link leading out") << QStringLiteral("data/link.png") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void textureComesOnlyFromTrustedFolders()
    {
        QFETCH(QString, path);
        QFETCH(bool, trusted);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data")) && QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
        QImage tex(2, 2, QImage::Format_ARGB32);
        tex.fill(Qt::blue);
        QVERIFY(tex.save(dir.filePath(QStringLiteral("data/tex.png"))));
        QVERIFY(tex.save(dir.filePath(QStringLiteral("elsewhere/tex.png"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere/tex.png")), dir.filePath(QStringLiteral("data/link.png"))));
        // No picture is written here, since this test compares paths and opens none. The fallback
        // must come back exactly as it was set.
        const QString fallback = dir.filePath(QStringLiteral("default.png"));
        LayerStyleRender::setTextureFolders({dir.filePath(QStringLiteral("data"))}, fallback);
        const QString full = path.isEmpty() ? QString() : path.startsWith(QLatin1Char('@')) ? path.mid(1) : dir.filePath(path);
        const QString answer = LayerStyleRender::trustedTexturePath(full);
        // An accepted path is returned in canonical form. The temporary folder may itself be
        // reached through a link, so the expected path is resolved the same way before comparing.
        QCOMPARE(answer, trusted ? QFileInfo(full).canonicalFilePath() : fallback);
    }

    // The inner effects stay inside the layer; the outer bevel reaches beyond it.
    void effectsDrawWhereTheyBelong_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("outside");
        QTest::newRow("inner glow") << QStringLiteral(R"({"innerGrow":{"effect_type":1003,"inner_enable":true,"inner_size":6,"blend_mode":"SourceOver","inner_fillcolor":"#ff0000"}})") << false;
        QTest::newRow("inner glow, gradient") << QStringLiteral(R"({"innerGrow":{"effect_type":1003,"inner_enable":true,"inner_size":6,"inner_filltype":1,"blend_mode":"SourceOver"}})") << false;
        QTest::newRow("satin") << QStringLiteral(R"({"satin":{"effect_type":1004,"satin_enable":true,"blend_mode":"SourceOver","opacity":100,"satin_invert":false}})") << false;
        QTest::newRow("gradient overlay") << QStringLiteral(R"({"gradientOverlay":[{"effect_type":1006,"gradientoverlay_enable":true}]})") << false;
        QTest::newRow("inner bevel") << QStringLiteral(R"({"bevel":{"effect_type":1000,"bevel_enable":true,"bevel_style":1,"bevel_size":8}})") << false;
        QTest::newRow("outer bevel") << QStringLiteral(R"({"bevel":{"effect_type":1000,"bevel_enable":true,"bevel_style":0,"bevel_size":8}})") << true;
        QTest::newRow("outer glow, accurate, gradient") << QStringLiteral(R"({"outerGrow":{"effect_type":1008,"outer_enable":true,"outer_technique":1,"outer_filltype":1,"outer_size":6}})") << true;
    }
    void effectsDrawWhereTheyBelong()
    {
        QFETCH(QString, json);
        QFETCH(bool, outside);
        // The parameters come from JSON here, so the rows also cover the way from the stored keys
        // to the drawn effect.
        CLSLayerStyleAllParams style;
        QVERIFY(style.jsonToParams(json));
        const int margin = LayerStyleRender::outsideMargin(style);
        // Mid-grey can turn both lighter and darker. On a white square a highlight would leave no
        // trace, and on a black one a shadow would not.
        const QImage out = LayerStyleRender::render(square(QColor(128, 128, 128)), style).convertToFormat(QImage::Format_ARGB32);
        bool changedInside = false;
        bool drawnOutside = false;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const bool inContent = x >= margin && y >= margin && x < margin + kSide && y < margin + kSide;
                if (inContent)
                    changedInside = changedInside || out.pixel(x, y) != qRgba(128, 128, 128, 255);
                else
                    drawnOutside = drawnOutside || qAlpha(out.pixel(x, y)) != 0;
            }
        QCOMPARE(drawnOutside, outside);
        // An effect meant for the inside must change at least one pixel there, or a style that
        // draws nothing would pass. For an outer effect the comparison above already proves that
        // something was drawn.
        QVERIFY(changedInside || outside);
    }

    // Light from the upper left: the inner bevel lights the top edge and shades the bottom one.
    void bevelFollowsTheLight()
    {
        CLSLayerStyleAllParams style = emptyStyle();
        style.hasBevel = true;
        style.bevel.enable = true;
        style.bevel.size = 8;
        style.bevel.method = 1;
        // The light comes from straight above, so the top and bottom edges differ most and one
        // column through the middle is enough to read them.
        style.bevel.angle = 90;
        const int margin = LayerStyleRender::outsideMargin(style);
        const QImage out = LayerStyleRender::render(square(QColor(128, 128, 128)), style).convertToFormat(QImage::Format_ARGB32);
        const int mid = margin + kSide / 2;
        // Row 2 from the top and row 61, the third from the bottom, lie well within the 8-pixel
        // bevel. The thresholds sit on either side of the starting grey of 128.
        QVERIFY(qGray(out.pixel(mid, margin + 2)) > 160);
        QVERIFY(qGray(out.pixel(mid, margin + kSide - 3)) < 100);
        QCOMPARE(out.pixel(mid, mid), qRgba(128, 128, 128, 255));
        // The other direction turns the relief over, so the same top pixel goes dark under the
        // same light. The margin found earlier is used again for this render.
        style.bevel.direction = 1;
        const QImage down = LayerStyleRender::render(square(QColor(128, 128, 128)), style).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(qGray(down.pixel(mid, margin + 2)) < 100);
    }

    void gradientOverlayRunsAlongItsLine()
    {
        CLSLayerStyleAllParams style = emptyStyle();
        CLSGradientOverlayLayerStyle overlay;
        overlay.enable = true;
        // Positions are fractions of the layer: the line runs from the left edge to the right edge
        // with no vertical part.
        overlay.gradient.beginPos = QStringLiteral("0,0");
        overlay.gradient.endPos = QStringLiteral("1,0");
        overlay.gradient.stops = QStringLiteral("[{\"position\":0,\"color\":\"#000000\"},{\"position\":1,\"color\":\"#ffffff\"}]");
        style.gradientOverlays.append(overlay);
        const QImage out = LayerStyleRender::render(square(), style).convertToFormat(QImage::Format_ARGB32);
        // Sampled at pixel centres, column 0 is at 0.5/64 (grey 2), column 63 at 63.5/64 (grey
        // 253) and column 32 at 32.5/64 (about 130), so the limits allow a few levels of rounding.
        QVERIFY(qGray(out.pixel(0, 10)) <= 4);
        QVERIFY(qGray(out.pixel(kSide - 1, 10)) >= 250);
        QVERIFY(std::abs(qGray(out.pixel(kSide / 2, 10)) - 128) <= 6);
        QCOMPARE(out.pixel(kSide / 2, 10), out.pixel(kSide / 2, 50));
    }

    // Pattern overlay and texture strokes draw the trusted texture; any other path the default one.
    void texturesDrawTrustedPicturesOnly_data()
    {
        QTest::addColumn<bool>("stroke");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("pattern overlay") << false << true;
        QTest::newRow("pattern overlay, outside path") << false << false;
        QTest::newRow("texture stroke") << true << true;
        QTest::newRow("texture stroke, outside path") << true << false;
    }
    void texturesDrawTrustedPicturesOnly()
    {
        QFETCH(bool, stroke);
        QFETCH(bool, trusted);
        QTemporaryDir dir;
        QImage blue(4, 4, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        QImage green(4, 4, QImage::Format_ARGB32);
        green.fill(Qt::green);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data")));
        QVERIFY(blue.save(dir.filePath(QStringLiteral("data/blue.png"))));
        // The same blue picture lies inside and outside the data folder, so the place of the file
        // is the one thing that differs. Green in the output shows that the default picture was
        // drawn.
        QVERIFY(blue.save(dir.filePath(QStringLiteral("blue.png"))));
        QVERIFY(green.save(dir.filePath(QStringLiteral("default.png"))));
        LayerStyleRender::setTextureFolders({dir.filePath(QStringLiteral("data"))}, dir.filePath(QStringLiteral("default.png")));
        const QString file = dir.filePath(trusted ? QStringLiteral("data/blue.png") : QStringLiteral("blue.png"));
        CLSLayerStyleAllParams style = emptyStyle();
        QPoint probe(kSide / 2, kSide / 2);
        if (stroke) {
            CLSBorderLayerStyle s;
            s.enable = true;
            s.fillType = 2;
            s.size = 4;
            s.textureFile = file;
            style.strokes.append(s);
            // Column 1 falls within the 4-pixel stroke at the canvas's left edge, whereas the
            // centre would show the white content. Each picture has a single colour, so the way
            // the texture is laid out does not affect the result.
            probe = QPoint(1, kSide / 2);
        } else {
            style.hasPattern = true;
            style.pattern.enable = true;
            style.pattern.textureFile = file;
        }
        const QImage out = LayerStyleRender::render(square(), style).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(out.pixel(probe), trusted ? qRgb(0, 0, 255) : qRgb(0, 255, 0));
    }

    void noiseIsStableAndVisible()
    {
        CLSLayerStyleAllParams style = emptyStyle();
        CLSDropShadowLayerStyle shadow;
        shadow.enable = true;
        shadow.noise = 60;
        style.dropShadows.append(shadow);
        const QImage one = LayerStyleRender::render(square(), style);
        // The noise must not change between renders, or a layer would flicker on each repaint. The
        // last check, against noise 0, shows that the grain is really drawn.
        QCOMPARE(LayerStyleRender::render(square(), style), one);
        style.dropShadows[0].noise = 0;
        QVERIFY(LayerStyleRender::render(square(), style) != one);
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
        // Doubling this for the two sides would already overflow a 32-bit int, so the limit has to
        // be applied before the canvas size is worked out.
        stroke.size = 1 << 30;
        style.strokes.append(stroke);
        QCOMPARE(LayerStyleRender::outsideMargin(style), 1000);
        const QImage out = LayerStyleRender::render(QImage(2, 2, QImage::Format_ARGB32), style);
        // The clamped margin counts on both sides: 2 + 2 * 1000 = 2002 pixels each way.
        QCOMPARE(out.size(), QSize(2002, 2002));
    }
};

VMC_TEST_CLASS(TestLayerStyleRender)
#include "tst_layerstyle_render.moc"
