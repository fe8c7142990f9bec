/*
 * Paints strokes on small in-memory images through the painter's controller and measures the
 * pixels that result. A test takes a controller from make(), adjusts the brush or loads a preset,
 * attaches the target of a TargetScene, sends press, move and release or a whole drag, and then
 * reads the target's image and the stroke records it gathered. The free functions turn pixels into
 * areas, centres and distances, so results are held against geometry and not stored pictures.
 * Where no formula fits, two renderings that must agree are compared.
 */
#include "ImageTarget.h"

#include <QProcess>

using namespace kvtest;

namespace {


// The result is handed to load_kpp as kpp_file. Rows of one data-driven test reuse a file name, so
// a row must write its preset before loading it.
QString writePreset(const vmctest::TempFolder &temp, const QString &name, const QByteArray &json)
{
    return temp.write(QStringLiteral("presets/") + name, json);
}

// Distance from p to the polyline.
double polylineDistance(const QPointF &p, const QVector<QPointF> &line)
{
    // Stays the result when the line has fewer than two points, since there is then no segment to
    // measure.
    double best = 1e9;
    for (int i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1], b = line[i];
        const QPointF ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        // t is the place of the nearest point along the segment, 0 at a and 1 at b. Clamping it
        // makes points past an end measure to that end, which matches round caps. For the segment
        // (0,0) to (10,0), p = (5,3) gives t = 0.5 and distance 3, while p = (12,0) would give
        // 1.2, is held at 1 and yields 2. A segment of zero length would divide by zero, so it
        // counts as its point a.
        const double t = len2 > 0 ? qBound(0.0, QPointF::dotProduct(p - a, ab) / len2, 1.0) : 0.0;
        const QPointF d = p - (a + ab * t);
        best = std::min(best, std::hypot(d.x(), d.y()));
    }
    return best;
}

// sum is the painted area in pixels, an opaque pixel counting as 1. cx and cy hold alpha-weighted
// sums while alphaMoments adds up, and the centroid once it has divided them.
struct Moments
{
    double sum = 0, cx = 0, cy = 0;
};

Moments alphaMoments(const QImage &image)
{
    Moments m;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Partly covered edge pixels count by their alpha, so an antialiased shape still gives
            // its true area and a centre finer than one pixel.
            const double a = qAlpha(image.pixel(x, y)) / 255.0;
            m.sum += a;
            // Pixel centres lie at half coordinates: a single opaque pixel at (3,4) gives the
            // centre (3.5,4.5), the same system in which strokes are placed.
            m.cx += a * (x + 0.5);
            m.cy += a * (y + 0.5);
        }
    // A fully transparent image has no centroid; it keeps zeros here and avoids a division by
    // zero.
    if (m.sum > 0) {
        m.cx /= m.sum;
        m.cy /= m.sum;
    }
    return m;
}

// Solves area = pi * d * d / 4 for d: an area of 78.54 gives 10. It holds for round dabs only.
double diameterFromArea(double area) { return 2.0 * std::sqrt(area / M_PI); }

} // namespace

// A slot builds its own controllers and images, so no brush setting or stroke carries over from
// one slot to another. Slots ending in _data supply the rows for the slot of the same name, which
// runs once per row.
class TestKvPaint : public QObject
{
    Q_OBJECT

private:
    vmctest::TempFolder m_temp;

    // Gives the baseline brush that the expected numbers rest on. The value named radius acts as
    // the full width: 10 paints a disc 10 pixels across. Later setBrush calls change only what a
    // test names and count on the rest staying, such as the spacing of 0.1, so a changed default
    // here shifts results in many slots.
    Controller make()
    {
        Controller c = loadedController(m_temp.file(QStringLiteral("painter")));
        setBrush(*c, {{"radius", 10}, {"hardness", 1.0}, {"color", QColor(Qt::black)}, {"spacing", 0.1}});
        return c;
    }

    // The curve runs straight from (0,0) to (1,1), so the share of the size that is used equals
    // the pressure: 0.25 of 10 is 2.5.
    QString sizePressurePreset()
    {
        return writePreset(m_temp, QStringLiteral("pressure.kpp"),
                           R"({"format": "kvpainter-preset", "version": 1, "size": 10, "hardness": 1,
                               "dynamics": {"sizePressure": [[0, 0], [1, 1]]}})");
    }

private slots:
    void hardDab()
    {
        Controller c = make();
        TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(s.target));
        QVERIFY(press(*c, QPointF(32.5, 32.5)));
        // The controller counts as busy between press and release, even when the pen has not
        // moved.
        QVERIFY(c->isBusy());
        QVERIFY(release(*c));
        QVERIFY(!c->isBusy());
        QCOMPARE(s.target->records.size(), 1);
        const QImage &img = s.target->image;
        // A disc 10 wide has the area pi * 5 * 5, about 78.5. The 3 percent allowed is about 2.4
        // pixels, room for rounding of the edge alphas.
        const double expected = M_PI * 25.0;
        QVERIFY2(std::fabs(alphaSum(img) - expected) <= 0.03 * expected, qPrintable(QString::number(alphaSum(img))));
        QCOMPARE(img.pixel(32, 32), qRgba(0, 0, 0, 255));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (std::hypot(x + 0.5 - 32.5, y + 0.5 - 32.5) > 6.0)
                    QVERIFY2(img.pixel(x, y) == 0u, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        // Everything that changed was reported.
        QVERIFY(s.target->changedUnion().contains(QRect(27, 27, 11, 11)));
    }

    void pressureSetsTheSize_data()
    {
        QTest::addColumn<bool>("disablePressure");
        QTest::addColumn<double>("pressure");
        QTest::addColumn<double>("diameter");
        QTest::newRow("quarter pressure") << false << 0.25 << 2.5;
        QTest::newRow("disable_pressure") << true << 0.25 << 10.0;
        // A pressure that is not a number must not make the dab vanish or spoil the size: it is
        // expected to paint the full 10.
        QTest::newRow("NaN counts as full") << false << double(qQNaN()) << 10.0;
    }

    void pressureSetsTheSize()
    {
        QFETCH(bool, disablePressure);
        QFETCH(double, pressure);
        QFETCH(double, diameter);
        Controller c = make();
        c->brushCommand({{"kpp_file", sizePressurePreset()}}, 1, QStringLiteral("load_kpp"));
        // The size of the preset comes back under the name radius, unscaled.
        QCOMPARE(c->getBrushParams().value("radius").toDouble(), 10.0);
        // Comes after the load, so that the preset's own settings cannot replace it.
        setBrush(*c, {{"disable_pressure", disablePressure}});
        TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, kTransparent));
        TestView v(&s.scene);
        QVERIFY(c->attachTarget(s.target));
        QVERIFY(tablet(*c, v, QEvent::TabletPress, QPointF(32.5, 32.5), pressure));
        // The release reports pressure 0 at the same point. The single dab must keep the size
        // given by the press.
        QVERIFY(tablet(*c, v, QEvent::TabletRelease, QPointF(32.5, 32.5), 0.0));
        QCOMPARE(s.target->records.size(), 1);
        const double measured = diameterFromArea(alphaSum(s.target->image));
        // One pixel of leeway still separates the expected widths of 2.5 and 10.
        QVERIFY2(std::fabs(measured - diameter) <= 1.0, qPrintable(QString::number(measured)));
    }

    void spacingAndBatching()
    {
        Controller c = make();
        // At low flow, overlapping dabs build up slowly, so a dab too many or too few changes the
        // alpha. A hard brush at full flow would saturate and hide it.
        setBrush(*c, {{"hardness", 0.5}, {"flow", 0.3}});
        TargetScene one(filledImage(128, 64, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(one.target));
        drag(*c, {QPointF(10, 32), QPointF(110, 32)});
        const KvStrokeStats stats = kvpainter_strokeStats(c.get());
        // Spacing 0.1 of a width of 10 sets a dab at each pixel of the way. The path from 10 to
        // 110 is 100 long, which gives 100 dabs plus the one at the press, with one more or less
        // allowed for rounding at the end.
        QVERIFY2(std::abs(stats.dabs - 1 - 100) <= 1, qPrintable(QString::number(stats.dabs)));

        TargetScene fifty(filledImage(128, 64, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(fifty.target));
        QVERIFY(press(*c, QPointF(10, 32)));
        // The same path in fifty moves of 2 pixels. The dab spacing has to carry over from one
        // move to the next, or the two images would drift apart.
        for (int i = 1; i <= 50; ++i) {
            QVERIFY(move(*c, QPointF(10 + 2 * i, 32)));
            // Flushes follow moves 7, 14 and so on up to 49. The fiftieth move has none, so the
            // release has to finish what is left.
            if (i % 7 == 0)
                kvpainter_flushNow(c.get()); // flushes in between change nothing
        }
        QVERIFY(release(*c));
        QVERIFY(maxDifference(one.target->image, fifty.target->image) <= 1);
        // Two blank images would match as well, so there must be real paint in them.
        QVERIFY(alphaSum(one.target->image) > 100);
    }

    void opacityCapsTheStroke()
    {
        Controller c = make();
        setBrush(*c, {{"opacity", 0.5}, {"radius", 12}});
        TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(s.target));
        // The path crosses itself and runs over the first diagonal again. If the opacity were
        // applied per pass, two passes would reach 1 - 0.5 * 0.5 = 0.75, or alpha 191.
        drag(*c, {QPointF(8, 8), QPointF(56, 56), QPointF(8, 56), QPointF(56, 8), QPointF(8, 8), QPointF(56, 56)});
        int most = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                most = std::max(most, qAlpha(s.target->image.pixel(x, y)));
        // Half of 255 is 127.5, so 127 to 129 pass. The lower bound also makes sure that the
        // stroke reaches its cap.
        QVERIFY2(std::abs(most - 128) <= 1, qPrintable(QString::number(most)));
    }

    // The vector loops (dab rows, coverage) give the same bytes as the plain ones.
    void vectorKernelsMatchPlainLoops_data()
    {
        // The values of a row follow this column order. diameter is what the test passes to the
        // brush as radius.
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<int>("side");
        QTest::addColumn<QRgb>("backdrop");
        QTest::addColumn<QByteArray>("tip");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("hardness");
        QTest::addColumn<double>("flow");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QVector<QPointF>>("line");
        const QRgb clear = kTransparent;
        const QByteArray round = "{}";
        // A line of one point. The dab spans 16.8 to 23.8 across, so its two sides cut their
        // pixels at different fractions.
        QTest::newRow("odd diameter, sub-pixel centre") << QImage::Format_ARGB32 << 64 << clear << round << 7.0 << 0.8
                                                         << 1.0 << 1.0 << QVector<QPointF>{{20.3, 17.8}};
        QTest::newRow("hard edge ramp") << QImage::Format_ARGB32 << 64 << clear << round << 12.0 << 1.0 << 1.0 << 1.0
                                        << QVector<QPointF>{{31.5, 32.25}};
        QTest::newRow("soft, overlapping at low flow") << QImage::Format_ARGB32 << 64 << clear << round << 33.0 << 0.0
                                                        << 0.07 << 1.0 << QVector<QPointF>{{10.1, 12.9}, {50.7, 40.2}, {12, 55}};
        QTest::newRow("opacity 0") << QImage::Format_ARGB32 << 64 << clear << round << 20.0 << 0.5 << 1.0 << 0.0
                                   << QVector<QPointF>{{30, 30}, {40, 35}};
        // Even at a flow of 0.01 the stroke has to change some pixel: only the row with opacity 0
        // may leave the image as it was.
        QTest::newRow("least flow") << QImage::Format_ARGB32 << 64 << clear << round << 20.0 << 0.5 << 0.01 << 1.0
                                    << QVector<QPointF>{{30, 30}, {40, 35}};
        QTest::newRow("flow 1, self-crossing") << QImage::Format_ARGB32 << 64 << clear << round << 15.0 << 0.6 << 1.0 << 1.0
                                               << QVector<QPointF>{{8, 8}, {56, 56}, {8, 56}, {56, 8}};
        // The centre (-3,20) lies outside the image, and the dabs at both ends stick out as well,
        // so rows of a dab get cut on either side. The side of 61 leaves a remainder for loops
        // that take several pixels at a time.
        QTest::newRow("over the image edges, odd size") << QImage::Format_ARGB32 << 61 << clear << round << 21.0 << 0.7
                                                         << 0.9 << 1.0 << QVector<QPointF>{{2, 59.5}, {-3, 20}, {60.6, 0.4}};
        // Dabs 40 wide around (64.2,63.7) and (66.9,127.3) reach over the lines at 64 and 128, and
        // the last ones over the bottom edge at 130.
        QTest::newRow("across tile seams") << QImage::Format_ARGB32 << 130 << clear << round << 40.0 << 0.8 << 0.5 << 1.0
                                           << QVector<QPointF>{{64.2, 63.7}, {66.9, 127.3}};
        QTest::newRow("below a pixel") << QImage::Format_ARGB32 << 64 << clear << round << 0.7 << 0.8 << 1.0 << 1.0
                                       << QVector<QPointF>{{10.2, 10.7}, {40.9, 13.1}};
        QTest::newRow("elliptic and turned") << QImage::Format_ARGB32 << 64 << clear
                                             << QByteArray(R"({"shape": "round", "roundness": 0.35, "angle": 37})")
                                             << 30.0 << 0.3 << 0.8 << 1.0 << QVector<QPointF>{{30.5, 31.1}, {35, 29}};
        // The backdrop is premultiplied beforehand because this format stores colours scaled by
        // alpha: 40, 200, 90 at alpha 77 become 12, 60, 27.
        QTest::newRow("premultiplied, half-transparent backdrop")
            << QImage::Format_ARGB32_Premultiplied << 63 << qPremultiply(qRgba(40, 200, 90, 77)) << round << 19.0
            << 0.5 << 0.6 << 0.5 << QVector<QPointF>{{20.5, 20.5}, {44.2, 41.8}};
        QTest::newRow("Grayscale8") << QImage::Format_Grayscale8 << 61 << qRgb(180, 180, 180) << round << 17.0 << 0.9
                                    << 0.75 << 1.0 << QVector<QPointF>{{13.3, 47.6}, {47.1, 12.2}};
    }

    void vectorKernelsMatchPlainLoops()
    {
        QFETCH(QImage::Format, format);
        QFETCH(int, side);
        QFETCH(QRgb, backdrop);
        QFETCH(QByteArray, tip);
        QFETCH(double, diameter);
        QFETCH(double, hardness);
        QFETCH(double, flow);
        QFETCH(double, opacity);
        QFETCH(QVector<QPointF>, line);
        // The tip comes last in the text, so the closing brace added after it completes the object
        // whatever the row holds.
        const QString preset = writePreset(
            m_temp, QStringLiteral("kernels.kpp"),
            R"({"format": "kvpainter-preset", "version": 1, "size": 10, "hardness": 1, "tip": )" + tip + "}");
        QImage painted[2];
        // Run 0 uses the vector loops and run 1 the plain ones. A new controller per run keeps the
        // hook and any stroke state of one run out of the other.
        for (int plain = 0; plain < 2; ++plain) {
            Controller c = make();
            KvTestHooks hooks;
            hooks.plainKernels = plain == 1;
            QVERIFY(kvpainter_setTestHooks(c.get(), hooks));
            c->brushCommand({{"kpp_file", preset}}, 1, QStringLiteral("load_kpp"));
            // Set after the preset is loaded, because the row's values must replace the preset's
            // size of 10 and hardness of 1.
            setBrush(*c, {{"radius", diameter}, {"hardness", hardness}, {"flow", flow}, {"opacity", opacity},
                          {"spacing", 0.1},
                          {"color", QColor(20, 30, 200)}});
            TargetScene s(filledImage(side, side, format, backdrop));
            QVERIFY(c->attachTarget(s.target));
            drag(*c, line);
            QCOMPARE(s.target->records.size(), 1);
            painted[plain] = s.target->image;
        }
        const QImage untouched = filledImage(side, side, format, backdrop);
        // Both sides are booleans: the image may equal the backdrop exactly when the opacity is 0.
        // Without this, a row that painted nothing would pass the comparison below.
        QCOMPARE(painted[0] == untouched, opacity == 0.0);
        // No tolerance here: a difference of 1 in a single channel fails the row.
        QCOMPARE(painted[0], painted[1]);
    }

    // Tile memory of an earlier stroke is reused: it must start as if new.
    void reusedTileMemoryStartsClean_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<int>("side");
        QTest::newRow("ARGB32") << QImage::Format_ARGB32 << 64;
        QTest::newRow("premultiplied, odd size") << QImage::Format_ARGB32_Premultiplied << 61;
        QTest::newRow("Grayscale8, odd size") << QImage::Format_Grayscale8 << 61;
    }

    void reusedTileMemoryStartsClean()
    {
        QFETCH(QImage::Format, format);
        QFETCH(int, side);
        Controller c = make();
        {
            // One dab covering every tile at full coverage; its record is dropped, so all its
            // memory is let go.
            setBrush(*c, {{"radius", 400}});
            // The brush reaches 200 from the centre (128,128), and the corners are only about 181
            // away, so no pixel is left uncovered.
            TargetScene first(filledImage(256, 256, format, qRgba(200, 10, 10, 255)));
            QVERIFY(c->attachTarget(first.target));
            QVERIFY(press(*c, QPointF(128, 128)));
            QVERIFY(release(*c));
            QCOMPARE(first.target->records.size(), 1);
            // Detached while the target still exists; the scene and its record go at the closing
            // brace.
            c->detachTarget(first.target);
        }
        setBrush(*c, {{"radius", 10}});
        QImage pattern(side, side, format);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                const int grey = (x * 7 + y * 3) & 0xff;
                // The pattern differs from pixel to pixel, so left-over paint or a shifted tile
                // shows up. Alpha runs from 60 to at most 186 and x * 4 to 252, so nothing
                // overflows a byte.
                pattern.setPixel(x, y, format == QImage::Format_Grayscale8 ? qRgb(grey, grey, grey)
                                                                            : qPremultiply(qRgba(x * 4, y * 4, 90, 60 + x + y)));
            }
        TargetScene second(pattern);
        QVERIFY(c->attachTarget(second.target));
        QVERIFY(press(*c, QPointF(20.5, 20.5)));
        QVERIFY(release(*c));
        const QImage &img = second.target->image;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (std::hypot(x + 0.5 - 20.5, y + 0.5 - 20.5) > 6.0)
                    QVERIFY2(img.pixel(x, y) == pattern.pixel(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        // Shows that the small dab did land, since the loop above would also pass on an untouched
        // image.
        QVERIFY(img.pixel(20, 20) != pattern.pixel(20, 20));
        QCOMPARE(second.target->records.size(), 1);
        // Restoring into a copy keeps the painted image. The comparison covers the full pattern,
        // so the record's saved pixels must be right outside the dab too.
        QImage restored = img.copy();
        second.target->records.front().restore(restored);
        QCOMPARE(restored, pattern);
    }

    // Independent check: ImageMagick strokes the same polyline with round caps and joins.
    void strokesMatchImageMagick_data()
    {
        QTest::addColumn<QVector<QPointF>>("line");
        QTest::newRow("straight") << QVector<QPointF>{{20, 20}, {100, 40}};
        QTest::newRow("bent") << QVector<QPointF>{{20, 100}, {64, 30}, {110, 100}};
    }

    void strokesMatchImageMagick()
    {
        QFETCH(QVector<QPointF>, line);
        if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        Controller c = make();
        // Dabs sit 0.05 * 12 = 0.6 pixels apart, close enough for their outline to pass as the
        // straight edge of a line.
        setBrush(*c, {{"radius", 12}, {"spacing", 0.05}});
        TargetScene s(filledImage(128, 128, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(s.target));
        drag(*c, line);

        QStringList points;
        for (const QPointF &p : line)
            points << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
        const QString out = m_temp.file(QStringLiteral("polyline.png"));
        QProcess convert;
        // The arguments go to the program as a list without a shell, so the draw command with its
        // spaces stays one argument. PNG32 forces an alpha channel into the output.
        convert.start(QStringLiteral("convert"),
                      {"-size", "128x128", "xc:none", "-fill", "none", "-stroke", "black", "-strokewidth", "12",
                       "-draw", "stroke-linecap round stroke-linejoin round polyline " + points.join(' '),
                       "PNG32:" + out});
        QVERIFY(convert.waitForFinished(60000));
        QCOMPARE(convert.exitCode(), 0);
        const QImage reference = QImage(out).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(reference.size(), QSize(128, 128));
        int compared = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const double d = polylineDistance(QPointF(x + 0.5, y + 0.5), line);
                // The edge lies 6 from the line, half of the width 12. Two renderers smooth it
                // differently, so distances from 4.5 to 7.5 are left out; nearer pixels must match
                // inside the stroke and farther ones outside.
                if (std::fabs(d - 6.0) <= 1.5)
                    continue;
                ++compared;
                QVERIFY2(qAlpha(s.target->image.pixel(x, y)) == qAlpha(reference.pixel(x, y)),
                         qPrintable(QStringLiteral("%1,%2: %3 vs %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(qAlpha(s.target->image.pixel(x, y)))
                                        .arg(qAlpha(reference.pixel(x, y)))));
            }
        // Of 16384 pixels only the narrow band may drop out. The count makes sure that the loop
        // did not skip its way to a pass.
        QVERIFY(compared > 10000);
    }

    void erasing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("eraserMode") << "eraserMode";
        QTest::newRow("erase") << "erase";
        QTest::newRow("pen eraser end") << "pen";
    }

    void erasing()
    {
        QFETCH(QString, how);
        // Opaque red shows what erasing removes. Fully transparent white shows whether hidden
        // colour values survive where there is nothing to remove.
        const QVector<QRgb> fills = {qRgba(200, 30, 30, 255), qRgba(255, 255, 255, 0)};
        QVector<QImage> results;
        for (QRgb fill : fills) {
            Controller c = make();
            if (how == "eraserMode")
                setBrush(*c, {{"eraserMode", true}, {"compositeOp", "multiply"}});
            else if (how == "erase")
                setBrush(*c, {{"compositeOp", "erase"}});
            TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, fill));
            TestView v(&s.scene);
            QVERIFY(c->attachTarget(s.target));
            if (how == "pen") {
                // The brush stays an ordinary one in this case; only the pointer type of the
                // tablet events asks for erasing.
                QVERIFY(tablet(*c, v, QEvent::TabletPress, QPointF(20, 32), 1.0, QTabletEvent::Eraser));
                QVERIFY(tablet(*c, v, QEvent::TabletMove, QPointF(44, 32), 1.0, QTabletEvent::Eraser));
                QVERIFY(tablet(*c, v, QEvent::TabletRelease, QPointF(44, 32), 1.0, QTabletEvent::Eraser));
            } else {
                drag(*c, {QPointF(20, 32), QPointF(44, 32)});
            }
            QCOMPARE(s.target->records.size(), 1);
            QVERIFY(s.target->records.first().erased);
            results.append(s.target->image);
        }
        const QImage &erased = results[0];
        // Erasing takes the alpha to 0 and leaves the colour in place. The pixel at y = 5 is far
        // from the stroke, which covers about 27 to 37, and stays opaque.
        QCOMPARE(erased.pixel(32, 32), qRgba(200, 30, 30, 0));
        QCOMPARE(erased.pixel(32, 5), qRgba(200, 30, 30, 255));
        // Nothing to erase on a transparent white layer: not one byte changes.
        QCOMPARE(results[1], filledImage(64, 64, QImage::Format_ARGB32, qRgba(255, 255, 255, 0)));
    }

    void preservedAlpha()
    {
        Controller c = make();
        setBrush(*c, {{"preserve_alpha", true}, {"color", QColor(Qt::red)}, {"radius", 30}});
        QImage image(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                image.setPixel(x, y, qRgba(255, 255, 255, (x * 4) & 0xFF));
        TargetScene s(image);
        QVERIFY(c->attachTarget(s.target));
        drag(*c, {QPointF(10, 32), QPointF(54, 32)});
        bool painted = false;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                QCOMPARE(qAlpha(s.target->image.pixel(x, y)), qAlpha(image.pixel(x, y)));
                // White turning red drops green from 255 to near 0. Transparent pixels are left
                // out, as their colour cannot be seen.
                painted |= qAlpha(image.pixel(x, y)) > 0 && qGreen(s.target->image.pixel(x, y)) < 10;
            }
        QVERIFY(painted);
    }

    void formatsAgree()
    {
        QImage straight(96, 96, QImage::Format_ARGB32);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                straight.setPixel(x, y, qRgba(x * 2, y * 2, 128, (x + y) & 0xFF));
        QVector<QImage> results;
        for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
            Controller c = make();
            setBrush(*c, {{"color", QColor(40, 180, 90)}, {"hardness", 0.4}, {"radius", 30}, {"opacity", 0.7},
                          {"compositeOp", "overlay"}});
            TargetScene s(straight.convertToFormat(format));
            QVERIFY(c->attachTarget(s.target));
            drag(*c, {QPointF(10, 10), QPointF(85, 80)});
            QCOMPARE(s.target->image.format(), format);
            // Compared in premultiplied form, because at low alpha a straight colour can differ
            // widely through rounding alone while looking the same.
            results.append(s.target->image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        // Rules out that both formats agree just because neither was painted.
        QVERIFY(results[0] != straight.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        const int worst = maxDifference(results[0], results[1], QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }

    void grayscaleMasks()
    {
        Controller c = make();
        setBrush(*c, {{"color", QColor(Qt::white)}, {"radius", 20}});
        TargetScene s(filledImage(64, 64, QImage::Format_Grayscale8, qRgb(100, 100, 100)));
        QVERIFY(c->attachTarget(s.target));
        drag(*c, {QPointF(32, 20), QPointF(32, 44)});
        QCOMPARE(s.target->image.format(), QImage::Format_Grayscale8);
        QCOMPARE(qGray(s.target->image.pixel(32, 32)), 255);
        QCOMPARE(qGray(s.target->image.pixel(2, 2)), 100);
        // The second stroke goes to the same attached target and follows the same path, so it
        // starts from the white of the first.
        setBrush(*c, {{"eraserMode", true}});
        drag(*c, {QPointF(32, 20), QPointF(32, 44)});
        // A grey image has no alpha to lower, so erasing brings the value to 0, not back to the
        // 100 from before the painting.
        QCOMPARE(qGray(s.target->image.pixel(32, 32)), 0);
        QCOMPARE(qGray(s.target->image.pixel(2, 2)), 100);
        QCOMPARE(s.target->records.size(), 2);
    }

    void restoreAndCapture()
    {
        Controller c = make();
        setBrush(*c, {{"radius", 40}, {"color", QColor(10, 200, 30)}});
        QImage original(200, 150, QImage::Format_ARGB32);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                original.setPixel(x, y, qRgba(x, y, 77, 200));
        TargetScene s(original);
        QVERIFY(c->attachTarget(s.target));
        drag(*c, {QPointF(30, 30), QPointF(170, 120), QPointF(100, 20)});
        QCOMPARE(s.target->records.size(), 1);
        // Refers to the entry inside the target's list, so no further stroke should be painted
        // while it is in use.
        const KvStrokeRecord &record = s.target->records.first();
        const QImage painted = s.target->image;
        // Changes stay inside the recorded tiles and the reported rectangles.
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                if (painted.pixel(x, y) != original.pixel(x, y))
                    QVERIFY(record.bounds.contains(x, y) && s.target->changedUnion().contains(x, y));
        QImage undone = painted;
        record.restore(undone);
        QCOMPARE(undone, original);
        KvStrokeRecord redo;
        // Redo is undo turned round: capture takes the painted pixels for the area of the record,
        // and restoring them onto the undone image must bring the stroke back in full.
        redo.before = record.capture(painted);
        redo.restore(undone);
        QCOMPARE(undone, painted);
    }

    // Image scaled 0.75 (image pixels per page unit) and turned 90 degrees.
    void transformedTarget()
    {
        Controller c = make();
        setBrush(*c, {{"radius", 16}});
        TargetScene s(filledImage(96, 96, QImage::Format_ARGB32, kTransparent));
        // Brush sizes are in scene units. One image pixel is 4/3 units wide, so a brush of 16
        // covers 16 * 0.75 = 12 image pixels.
        s.target->imageToItem = QTransform::fromScale(4.0 / 3.0, 4.0 / 3.0);
        s.target->setRotation(90);
        s.target->setPos(200, 10);
        QVERIFY(c->attachTarget(s.target));
        const QPointF scenePoint(150.3, 70.6);
        const QPointF expected =
            (s.target->imageToItem * s.target->sceneTransform()).inverted().map(scenePoint);
        QVERIFY(press(*c, scenePoint));
        QVERIFY(release(*c));
        const Moments m = alphaMoments(s.target->image);
        QVERIFY2(std::fabs(m.cx - expected.x()) <= 0.5 && std::fabs(m.cy - expected.y()) <= 0.5,
                 qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(m.cx).arg(m.cy).arg(expected.x()).arg(expected.y())));
        QVERIFY2(std::fabs(diameterFromArea(m.sum) - 12.0) <= 1.0, qPrintable(QString::number(m.sum)));
    }

    void clipMaskIsRespected()
    {
        Controller c = make();
        setBrush(*c, {{"radius", 30}});
        TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, qRgba(255, 255, 255, 255)));
        s.target->clip = QImage(64, 64, QImage::Format_Grayscale8);
        // A new QImage holds undefined bytes, so the mask is filled with 255, which lets paint
        // through, before part of it is closed.
        s.target->clip.fill(255);
        for (int y = 0; y < 64; ++y)
            std::memset(s.target->clip.scanLine(y), 0, 32);
        QVERIFY(c->attachTarget(s.target));
        drag(*c, {QPointF(10, 32), QPointF(54, 32)});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 32; ++x)
                QCOMPARE(s.target->image.pixel(x, y), qRgba(255, 255, 255, 255));
        QCOMPARE(s.target->image.pixel(45, 32), qRgba(0, 0, 0, 255));
    }

    void rectTip()
    {
        Controller c = make();
        const QString preset = writePreset(m_temp, QStringLiteral("rect.kpp"),
                                           R"({"format": "kvpainter-preset", "version": 1, "size": 10,
                                               "hardness": 1, "tip": {"shape": "rect"}})");
        c->brushCommand({{"kpp_file", preset}}, 1, QStringLiteral("load_kpp"));
        TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, kTransparent));
        QVERIFY(c->attachTarget(s.target));
        QVERIFY(press(*c, QPointF(32, 32)));
        QVERIFY(release(*c));
        // A square with side 10 has the area 100, where a disc of that width has only 78.5, so the
        // tolerance of 3 tells the shapes apart.
        QVERIFY2(std::fabs(alphaSum(s.target->image) - 100.0) <= 3.0, qPrintable(QString::number(alphaSum(s.target->image))));
        // The outer corner of this pixel, (28,28), is 5.66 from the centre. A disc of radius 5
        // would cover it only in part, the square covers it fully.
        QCOMPARE(qAlpha(s.target->image.pixel(28, 28)), 255);
    }
};

VMC_TEST_CLASS(TestKvPaint)

#include "tst_kvpaint.moc"
