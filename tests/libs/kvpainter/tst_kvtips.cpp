/*
 * Paints dabs and strokes with picture, star, ring, spray, bristle and flat tips and checks the
 * pixels against a formula, an ImageMagick reference or a second run. The tests share one path:
 * make a controller, write a preset and load it, attach a transparent target, press and release or
 * drag, then read the target's image. Presets name tip pictures that must already lie in the
 * painter folder's brushtips; initTestCase saves two there and some tests add their own. Where
 * convert gives no reference picture, the comparison is skipped.
 */
#include "ImageTarget.h"

#include <QDir>
#include <QFile>

using namespace kvtest;

namespace {


// Grey levels and alpha that vary over the tip; grey values are equal in r, g and b.
QImage greyTip(int size)
{
    QImage tip(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Both formulas wrap, so neighbouring pixels differ and a shifted or mirrored tip
            // shows up. Alpha stays between 56 and 255, so no pixel of the tip is fully
            // transparent.
            const int g = (x * 7 + y * 3) % 256;
            const int a = 255 - (x * y) % 200;
            tip.setPixel(x, y, qRgba(g, g, g, a));
        }
    return tip;
}

// The top half is opaque and the lower half has alpha 90 + x, which is 90 to 153 at size 64. This
// lets a test ask for exact colours above and allow rounding below.
QImage colourTip(int size)
{
    QImage tip(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            tip.setPixel(x, y, qRgba(x * 4 % 256, y * 4 % 256, (x ^ y) * 4 % 256, y < size / 2 ? 255 : 90 + x));
    return tip;
}

// Projects p onto the line through a and b and clamps the position to the segment, so beyond an
// end the distance is measured to that end. For a = (0, 0), b = (10, 0) and p = (13, 4), t is 1.3,
// clamped to 1, and the distance is 5. If a and b coincide, t is 0 and the division is avoided.
double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? qBound(0.0, QPointF::dotProduct(p - a, ab) / len2, 1.0) : 0.0;
    const QPointF d = p - (a + ab * t);
    return std::hypot(d.x(), d.y());
}

// Corners alternate between the outer and the inner radius, starting straight up because y grows
// downwards. Five points give ten corners 36 degrees apart; with radius 30 and inner 0.45 the
// inner ones lie 13.5 from the centre.
QVector<QPointF> starCorners(const QPointF &centre, double radius, int points, double inner)
{
    QVector<QPointF> corners;
    for (int i = 0; i < points * 2; ++i) {
        const double angle = -M_PI / 2 + M_PI * i / points;
        const double r = i % 2 == 0 ? radius : radius * inner;
        corners.append(centre + QPointF(r * std::cos(angle), r * std::sin(angle)));
    }
    return corners;
}

} // namespace

class TestKvTips : public QObject
{
    Q_OBJECT

private:
    // Shared by the whole class: the presets, the painter folder and the pictures exchanged with
    // ImageMagick all lie below it.
    vmctest::TempFolder m_temp;
    QString m_painter;

    // Relies on m_painter, which initTestCase sets. With a black brush a mask tip's coverage can
    // be read straight from the target's alpha.
    Controller make()
    {
        Controller c = loadedController(m_painter);
        setBrush(*c, {{"color", QColor(Qt::black)}});
        return c;
    }

    QString preset(const QString &name, const QByteArray &json)
    {
        return m_temp.write(QStringLiteral("presets/") + name, json);
    }

    // Builds a preset around a picture in brushtips. Spacing is a fraction of the size, so 0.75 at
    // size 32 puts dabs 24 px apart. The last arg call fills %3 and %4 in one pass, so a percent
    // sign in the file name isn't taken for a placeholder.
    QString tipPreset(const QString &name, const QString &tip, const char *mode, double size, double spacing)
    {
        return preset(name, QStringLiteral(R"({"format": "kvpainter-preset", "version": 1, "size": %1, "spacing": %2,
                                              "tip": {"shape": "image", "image": "%3", "colorMode": "%4"}})")
                                .arg(size)
                                .arg(spacing)
                                .arg(tip, QLatin1String(mode))
                                .toUtf8());
    }

    QString runConvert(const QStringList &arguments)
    {
        const QString out = m_temp.file(QStringLiteral("reference.png"));
        // The references share one path, so the old picture is removed first; otherwise a run that
        // wrote nothing could leave an earlier test's picture to be compared.
        QFile::remove(out);
        // The PNG32 prefix makes ImageMagick write RGBA with 8 bits a channel, even where the
        // picture would fit a smaller PNG type.
        const int code = runTool(QStringLiteral("convert"), arguments + QStringList{"PNG32:" + out});
        return code == 0 ? out : QString();
    }

private slots:
    void initTestCase()
    {
        // Must be set before the first make(), which loads its controller from this folder; Qt
        // Test runs initTestCase ahead of the tests.
        m_painter = m_temp.file(QStringLiteral("painter"));
        QVERIFY(QDir().mkpath(m_painter + "/brushtips"));
        QVERIFY(greyTip(64).save(m_painter + "/brushtips/grey.png"));
        QVERIFY(colourTip(64).save(m_painter + "/brushtips/colour.png"));
    }

    void maskTipAtItsSize()
    {
        Controller c = make();
        QVERIFY(loadPreset(*c, tipPreset("mask.kpp", "grey.png", "mask", 64, 1)).value("current_kpp_file").toString() != "");
        // The grey tip supplies only coverage, so a colour other than make()'s black shows that
        // the paint's colour comes from the brush.
        setBrush(*c, {{"color", QColor(200, 30, 60)}});
        TargetScene s(filledImage(96, 96, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(s.target));
        press(*c, {48, 48});
        release(*c);
        const QImage tip = greyTip(64);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                const QRgb got = s.target->image.pixel(x, y);
                // A 64 px tip centred on 48 covers 16 to 79 in both directions, so the tip's pixel
                // (0, 0) lands on (16, 16). Outside that square the target has to stay fully
                // transparent.
                const int tx = x - 16, ty = y - 16;
                if (tx < 0 || ty < 0 || tx >= 64 || ty >= 64) {
                    QCOMPARE(got, kTransparent);
                    continue;
                }
                const QRgb t = tip.pixel(tx, ty);
                // In mask mode darkness times alpha is the coverage. Tip pixel (10, 5) has grey 85
                // and alpha 205, so (255 - 85) * 205 / 255 = 136.7 gives 137.
                const int expected = qRound((255 - qRed(t)) * qAlpha(t) / 255.0);
                QCOMPARE(qAlpha(got), expected);
                // At zero coverage there is no paint whose colour could be compared.
                if (expected > 0)
                    QCOMPARE(got & 0xFFFFFFu, QColor(200, 30, 60).rgb() & 0xFFFFFFu);
            }
    }

    void colourTipKeepsItsColours()
    {
        Controller c = make();
        loadPreset(*c, tipPreset("colour.kpp", "colour.png", "color", 64, 1));
        TargetScene s(filledImage(96, 96, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(s.target));
        press(*c, {48, 48});
        release(*c);
        const QImage tip = colourTip(64);
        // One step per channel is allowed over the whole tip, because its lower half is
        // translucent.
        QVERIFY(maxDifference(s.target->image.copy(16, 16, 64, 64), tip) <= 1);
        // The opaque half exactly.
        QCOMPARE(s.target->image.copy(16, 16, 64, 32), tip.copy(0, 0, 64, 32));
    }

    // A tip is read as a raster picture by its content: a tip file holding an
    // SVG whose image names a local picture never draws that picture.
    void tipNeverReadsFilesItNames()
    {
        // Neither the transparent target nor the black brush has this colour, so a single pixel of
        // it would show that the named picture was drawn.
        const QColor secret(1, 254, 3);
        QImage victim(64, 64, QImage::Format_ARGB32);
        victim.fill(secret);
        const QString victimPath = m_temp.file(QStringLiteral("victim.png"));
        QVERIFY(victim.save(victimPath));
        m_temp.write(QStringLiteral("painter/brushtips/trap.png"),
                     QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                                    "width='64' height='64'><image width='64' height='64' xlink:href='%1'/></svg>")
                         .arg(victimPath)
                         .toUtf8());
        Controller c = make();
        // The result of loading isn't checked: whatever the engine paints for this tip, the test
        // only requires that the victim's colour is absent.
        loadPreset(*c, tipPreset("trap.kpp", "trap.png", "color", 64, 1));
        TargetScene s(filledImage(96, 96, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(s.target));
        press(*c, {48, 48});
        release(*c);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                QVERIFY(s.target->image.pixel(x, y) != secret.rgba());
    }

    // Independent check: ImageMagick's box filter at 50 % against the tip dabbed at half size.
    void halfSizeMatchesImageMagick()
    {
        Controller c = make();
        // The 64 px tip is dabbed at 32 px, so each target pixel stands for a 2 x 2 block of the
        // tip, just as in a box filter at 50 %. Centred on 32, the dab starts at (16, 16).
        loadPreset(*c, tipPreset("half.kpp", "grey.png", "mask", 32, 1));
        TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(s.target));
        press(*c, {32, 32});
        release(*c);
        const QString reference = runConvert({m_painter + "/brushtips/grey.png", "-filter", "box", "-resize", "50%"});
        if (reference.isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        const QImage half = QImage(reference).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(half.size(), QSize(32, 32));
        int worst = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb t = half.pixel(x, y);
                const int expected = qRound((255 - qRed(t)) * qAlpha(t) / 255.0);
                // The reference was rounded to 8 bits before grey and alpha are multiplied here,
                // so small differences can add up; the worst one may reach two steps.
                worst = std::max(worst, std::abs(qAlpha(s.target->image.pixel(x + 16, y + 16)) - expected));
            }
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    }

    // Independent check: a stroke at spacing 1 is the tip composited "over" at the dab centres.
    void spacedStrokeMatchesStampedTips()
    {
        Controller c = make();
        QImage opaque = greyTip(32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Full alpha leaves 255 - grey as the coverage, the same value the stamp below
                // carries in its alpha.
                const int g = qRed(opaque.pixel(x, y));
                opaque.setPixel(x, y, qRgba(g, g, g, 255));
            }
        QVERIFY(opaque.save(m_painter + "/brushtips/opaque.png"));
        loadPreset(*c, tipPreset("spaced.kpp", "opaque.png", "mask", 32, 0.75));
        TargetScene s(filledImage(128, 64, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(s.target));
        // The dabs fall at x = 20, 44, 68 and 92; the next would be at 116, past the end of the
        // stroke. At 24 px apart the 32 px tips overlap by 8 px, which is where the compositing is
        // put to the test.
        drag(*c, {{20, 32}, {110, 32}});
        // The stamp ImageMagick places: black, the darkness as alpha.
        QImage stamp(32, 32, QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                stamp.setPixel(x, y, qRgba(0, 0, 0, 255 - qRed(opaque.pixel(x, y))));
        const QString stampPath = m_temp.file("stamp.png");
        QVERIFY(stamp.save(stampPath));
        // Each round of the loop adds one stamp and flattens it onto the result so far, so the
        // order of the arguments is the order of the dabs. The offset is the stamp's top left
        // corner: centre minus 16, thus +4+16 for the first.
        QStringList args{"-size", "128x64", "xc:none"};
        // Dabs every 0.75 x 32 = 24 px from the press.
        for (int x = 20; x <= 110; x += 24)
            args << stampPath << "-geometry" << QStringLiteral("+%1+16").arg(x - 16) << "-compose" << "over" << "-composite";
        const QString reference = runConvert(args);
        if (reference.isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        const QImage expected = QImage(reference).convertToFormat(QImage::Format_ARGB32);
        int worst = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                worst = std::max(worst, std::abs(qAlpha(s.target->image.pixel(x, y)) - qAlpha(expected.pixel(x, y))));
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }

    // Independent check: star and ring tips against ImageMagick's polygon and annulus.
    void shapesMatchImageMagick_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("star") << "star";
        QTest::newRow("ring") << "ring";
    }

    void shapesMatchImageMagick()
    {
        QFETCH(QString, shape);
        Controller c = make();
        // Size 60 means an outer radius of 30, and innerRatio 0.45 an inner one of 13.5; the
        // reference and the edge distances below use the same numbers.
        loadPreset(*c, preset(shape + ".kpp", QStringLiteral(R"({"format": "kvpainter-preset", "version": 1, "size": 60,
                                 "tip": {"shape": "%1", "count": 5, "innerRatio": 0.45}})")
                                                  .arg(shape)
                                                  .toUtf8()));
        TargetScene s(filledImage(128, 128, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(s.target));
        press(*c, {64, 64});
        release(*c);
        const QPointF centre(64, 64);
        QStringList args{"-size", "128x128", "xc:none"};
        QVector<QPointF> corners = starCorners(centre, 30, 5, 0.45);
        if (shape == "star") {
            QStringList points;
            for (const QPointF &p : corners)
                points << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
            args << "-fill" << "black" << "-draw" << "polygon " + points.join(' ');
        } else {
            const double middle = (30 + 13.5) / 2;
            args << "-fill" << "none" << "-stroke" << "black" << "-strokewidth" << QString::number(30 - 13.5) << "-draw"
                 << QStringLiteral("circle 64,64 %1,64").arg(64 + middle);
        }
        const QString reference = runConvert(args);
        if (reference.isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        const QImage expected = QImage(reference).convertToFormat(QImage::Format_ARGB32);
        int compared = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Distances are taken from the pixel's centre. The remainder in the star's loop
                // joins the last corner to the first and so closes the outline.
                const QPointF p(x + 0.5, y + 0.5);
                double edge;
                if (shape == "star") {
                    edge = 1e9;
                    for (int i = 0; i < corners.size(); ++i)
                        edge = std::min(edge, distanceToSegment(p, corners[i], corners[(i + 1) % corners.size()]));
                } else {
                    const double d = std::hypot(p.x() - 64, p.y() - 64);
                    edge = std::min(std::fabs(d - 30), std::fabs(d - 13.5));
                }
                // Next to an outline two antialiasing methods may rightly differ, so only pixels
                // clearly inside or outside are compared.
                if (edge <= 1.5)
                    continue;
                ++compared;
                // ImageMagick's antialiasing reaches a little past 1.5 px; ours is exact there.
                const int tolerance = edge <= 2.0 ? 12 : 1;
                QVERIFY2(std::abs(qAlpha(s.target->image.pixel(x, y)) - qAlpha(expected.pixel(x, y))) <= tolerance,
                         qPrintable(QStringLiteral("%1,%2: %3 vs %4").arg(x).arg(y).arg(qAlpha(s.target->image.pixel(x, y))).arg(qAlpha(expected.pixel(x, y)))));
            }
        // Guards against a test that skips nearly everything. For the ring the skipped bands are 3
        // px wide along circles of radius 30 and 13.5, about 820 of the 16384 pixels, which leaves
        // some 15560.
        QVERIFY(compared > 15000);
    }

    void sprayCoversItsDensity_data()
    {
        QTest::addColumn<double>("density");
        QTest::newRow("0.1") << 0.1;
        QTest::newRow("0.3") << 0.3;
        QTest::newRow("0.8") << 0.8;
    }

    void sprayCoversItsDensity()
    {
        QFETCH(double, density);
        Controller c = make();
        loadPreset(*c, preset("spray.kpp", QStringLiteral(R"({"format": "kvpainter-preset", "version": 1, "size": 80,
                                 "tip": {"shape": "spray", "density": %1}})")
                                               .arg(density)
                                               .toUtf8()));
        TargetScene s(filledImage(128, 128, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(s.target));
        press(*c, {64, 64});
        release(*c);
        int covered = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                covered += qAlpha(s.target->image.pixel(x, y)) > 0 ? 1 : 0;
        // Size 80 gives a disc of radius 40, about 5027 pixels. At density 0.3 some 1508 of them
        // should carry paint, give or take 151; any alpha above zero counts.
        const double expected = density * M_PI * 40 * 40;
        QVERIFY2(std::fabs(covered - expected) <= 0.1 * expected,
                 qPrintable(QStringLiteral("%1 of %2").arg(covered).arg(expected)));
    }

    void oneSeedOneStroke_data()
    {
        QTest::addColumn<QByteArray>("tip");
        QTest::newRow("spray") << QByteArray(R"({"shape": "spray", "density": 0.4})");
        QTest::newRow("bristle") << QByteArray(R"({"shape": "bristle", "count": 12})");
        // This row closes the tip object itself and adds a dynamics object beside it; the brace
        // the test appends then closes the preset.
        QTest::newRow("jitter") << QByteArray(R"({"shape": "round"}, "dynamics": {"sizeJitter": 0.5, "scatter": 0.4,
                                                  "opacityJitter": 0.5, "angleJitter": 90})");
    }

    void oneSeedOneStroke()
    {
        QFETCH(QByteArray, tip);
        Controller c = make();
        loadPreset(*c, preset("seeded.kpp", R"({"format": "kvpainter-preset", "version": 1, "size": 24, "spacing": 0.3,
                                               "tip": )" + tip + "}"));
        // Sets the seed before the stroke starts and paints on a fresh target each time, while the
        // controller stays the same. Equal pictures for one seed therefore also mean that the
        // earlier stroke left nothing behind that changes the next.
        auto paint = [&](qint64 seed) {
            KvTestHooks hooks;
            hooks.randomSeed = seed;
            kvpainter_setTestHooks(c.get(), hooks);
            TargetScene s(filledImage(160, 80, QImage::Format_ARGB32, kTransparent));
            c->attachTarget(s.target);
            drag(*c, {{20, 40}, {80, 30}, {140, 50}});
            // The target belongs to s, which ends with this call, so it is detached first.
            c->detachTarget(s.target);
            return s.target->image;
        };
        const QImage first = paint(7);
        QCOMPARE(paint(7), first);
        QVERIFY(paint(8) != first);
        // Rules out a blank first picture, which would make the equality above meaningless.
        QVERIFY(alphaSum(first) > 100);
    }

    // The hairs keep their places: along a straight stroke every column shows the same streaks.
    void bristlesKeepTheirHairs()
    {
        Controller c = make();
        loadPreset(*c, preset("bristle.kpp", R"({"format": "kvpainter-preset", "version": 1, "size": 40, "spacing": 0.05,
                                                "hardness": 1, "tip": {"shape": "bristle", "count": 6}})"));
        TargetScene s(filledImage(200, 80, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(s.target));
        drag(*c, {{20, 40}, {180, 40}});
        // Columns 70 and 130 lie 50 px from the stroke's ends, more than the tip's radius of 20,
        // so neither sees the rounded start or finish.
        int gaps = 0, painted = 0;
        for (int y = 0; y < 80; ++y) {
            const int a = qAlpha(s.target->image.pixel(70, y));
            const int b = qAlpha(s.target->image.pixel(130, y));
            QVERIFY2(std::abs(a - b) <= 2, qPrintable(QStringLiteral("row %1: %2 vs %3").arg(y).arg(a).arg(b)));
            // The tip reaches from row 20 to 60; only rows 23 to 57 are counted, so the empty
            // margin isn't taken for gaps between hairs. Both counts must be above zero, since a
            // blank target or a solid band would also look the same in the two columns.
            if (y > 22 && y < 58)
                (a == 0 ? gaps : painted)++;
        }
        QVERIFY(painted > 0);
        QVERIFY(gaps > 0);
    }

    void angleFollowsTheStroke()
    {
        Controller c = make();
        loadPreset(*c, preset("flat.kpp", R"({"format": "kvpainter-preset", "version": 1, "size": 30, "spacing": 0.05,
                                             "hardness": 1, "tip": {"shape": "rect", "roundness": 0.2},
                                             "dynamics": {"angleFollowsStroke": true}})"));
        // A flat tip turned along the stroke paints a thin line whatever the direction.
        for (const QLineF &line : {QLineF(20, 64, 108, 64), QLineF(64, 20, 64, 108)}) {
            TargetScene s(filledImage(128, 128, QImage::Format_ARGB32, kTransparent));
            QVERIFY(c->attachTarget(s.target));
            drag(*c, {line.p1(), line.p1() + (line.p2() - line.p1()) * 0.01, line.p2()});
            // Across the stroke the line is the tip's short side (30 x 0.2) wide in both directions.
            int across = 0;
            // Counts the painted pixels on a cut through the middle of the stroke, down column 64
            // or along row 64. The short side is 6 px, so 4 to 8 leaves room for soft edges. A tip
            // that didn't turn would measure about 30 in one of the two directions.
            for (int i = 0; i < 128; ++i) {
                const QPoint p = line.dx() != 0 ? QPoint(64, i) : QPoint(i, 64);
                across += qAlpha(s.target->image.pixel(p)) > 128 ? 1 : 0;
            }
            QVERIFY2(across >= 4 && across <= 8, qPrintable(QString::number(across)));
            // The controller is used again for the second line, so it has to let go of this pass's
            // target before s is destroyed.
            c->detachTarget(s.target);
        }
    }
};

VMC_TEST_CLASS(TestKvTips)

#include "tst_kvtips.moc"
