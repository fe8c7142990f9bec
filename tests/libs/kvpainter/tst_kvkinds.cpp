/*
 * Checks the retouching brush kinds (clone, filter, smudge, and eraser mode on top of them) by
 * painting on small synthetic images and comparing pixels before and after. A test builds a
 * controller with a brush, wraps an image in a scene target, attaches it, sends mouse input and
 * then reads the target's image and stroke records. Order matters for clone: attaching is refused
 * while a clone brush has no source, so the target is attached under another kind first, and an
 * Alt press sets the source before a stroke. Source images come from a fixed noise sequence or
 * plain colour steps, so expected pixels can be computed from the original.
 */
#include "ImageTarget.h"

using namespace kvtest;

namespace {

// Deterministic noise, opaque.
QImage noiseImage(int w, int h, QImage::Format format = QImage::Format_ARGB32)
{
    // Drawn in ARGB32 and converted once at the end, so every requested format starts from the
    // same noise.
    QImage image(w, h, QImage::Format_ARGB32);
    // The fixed seed makes two calls with the same size and format return equal images. Tests rely
    // on this when they compare a target with a fresh noiseImage() instead of keeping a copy.
    quint32 state = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps modulo 2^32. The channels skip the lowest 8 bits, because
            // the low bits of such a generator repeat with short periods. The first state is
            // 87628868, which gives red 28, green 57 and blue 5.
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgba((state >> 8) & 255, (state >> 16) & 255, (state >> 24) & 255, 255));
        }
    return image.convertToFormat(format);
}

// Grey-level variance as the mean of the squares minus the square of the mean. Two pixels of 100
// and 150 give 16250 - 15625 = 625. The rectangle must not be empty, since n is the divisor, and
// must lie inside the image.
double variance(const QImage &image, const QRect &rect)
{
    double sum = 0, sum2 = 0;
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const double v = qGray(image.pixel(x, y));
            sum += v;
            sum2 += v * v;
            ++n;
        }
    const double mean = sum / n;
    return sum2 / n - mean * mean;
}

// Sends one Alt+left-button scene event straight to the controller, with no view, and returns
// whether the controller took it. A press followed by a release at the same point is how the tests
// below set the clone source.
bool altSceneMouse(IKvControllerApi &c, QEvent::Type type, const QPointF &pos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setButton(Qt::LeftButton);
    // Qt's buttons() describes the state after the event, so a release of the only button must
    // report none held.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
    event.setModifiers(Qt::AltModifier);
    return c.handleInputEvent(nullptr, &event);
}

} // namespace

class TestKvKinds : public QObject
{
    Q_OBJECT

private:
    // Controllers from make() all use the same "painter" folder in here. The tests in this class
    // save nothing to it on purpose; brush state is set afresh on each controller.
    vmctest::TempFolder m_temp;

    // Returns a loaded controller with a hard black brush of radius 20 unless the test says
    // otherwise. No paintopid is set here, so make({}) keeps the controller's default kind, under
    // which a target can be attached.
    Controller make(const QVariantMap &brush)
    {
        Controller c = loadedController(m_temp.file(QStringLiteral("painter")));
        QVariantMap all{{"radius", 20}, {"hardness", 1.0}, {"spacing", 0.05}, {"color", QColor(Qt::black)}};
        // insert() replaces an existing key, so the test's values win over the defaults:
        // {"radius", 6} changes the radius and leaves hardness and spacing alone.
        for (auto it = brush.begin(); it != brush.end(); ++it)
            all.insert(it.key(), it.value());
        setBrush(*c, all);
        return c;
    }

    // The target is attached while the brush paints pixels; then it becomes a clone brush.
    void attachCloneBrush(IKvControllerApi &c, ImageTarget *target, bool interrupt)
    {
        // Must come before the switch to "clone": with that kind and no source yet, attachTarget()
        // returns false.
        QVERIFY(c.attachTarget(target));
        setBrush(c, {{"paintopid", "clone"}, {"clone_interrupt", interrupt}});
    }

private slots:
    void cloneWithoutSourceIsRefused()
    {
        Controller c = make({{"paintopid", "clone"}});
        TargetScene s(noiseImage(64, 64));
        // Refused because no Alt press has given a source yet. The refusal must also leave no
        // half-attached target behind, which the next check covers.
        QVERIFY(!c->attachTarget(s.target));
        QCOMPARE(c->currentTarget(), nullptr);
        // Attached earlier under another brush: a press without a source paints nothing.
        setBrush(*c, {{"paintopid", "pixel"}});
        QVERIFY(c->attachTarget(s.target));
        setBrush(*c, {{"paintopid", "clone"}});
        // The target is attached this time, so it is the press itself that has to be turned down,
        // without leaving a stroke in progress.
        QVERIFY(!press(*c, {32, 32}));
        QVERIFY(!c->isBusy());
        QCOMPARE(s.target->image, noiseImage(64, 64));
    }

    void altPressSetsTheSource()
    {
        Controller c = make({});
        TargetScene s(noiseImage(96, 96));
        attachCloneBrush(*c, s.target, false);
        // Press, move and release with Alt held are all consumed by the controller, so the gesture
        // does not fall through to whatever else would handle the mouse.
        QVERIFY(altSceneMouse(*c, QEvent::GraphicsSceneMousePress, {20, 20}));
        QVERIFY(altSceneMouse(*c, QEvent::GraphicsSceneMouseMove, {40, 20}));
        QVERIFY(altSceneMouse(*c, QEvent::GraphicsSceneMouseRelease, {40, 20}));
        QVERIFY(!c->isBusy());
        QCOMPARE(s.target->image, noiseImage(96, 96));
        // Picking a source is not a stroke: no pixels change and no undo record reaches the
        // target.
        QVERIFY(s.target->records.isEmpty());
        QCOMPARE(c->getBrushParams().value("clone_source").toBool(), true);
        // With a source the brush attaches on its own.
        c->detachTarget(s.target);
        // The brush is still "clone" here. The same call fails in cloneWithoutSourceIsRefused(),
        // so success shows that the source outlives detachTarget().
        QVERIFY(c->attachTarget(s.target));
    }

    void hardCloneCopiesPixels_data()
    {
        // The format travels as a plain int, which needs no metatype declaration, and is cast back
        // in the test.
        QTest::addColumn<int>("format");
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
        QTest::newRow("premultiplied") << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8);
    }

    void hardCloneCopiesPixels()
    {
        QFETCH(int, format);
        const QImage original = noiseImage(128, 128, QImage::Format(format));
        Controller c = make({});
        TargetScene s(original);
        attachCloneBrush(*c, s.target, false);
        altSceneMouse(*c, QEvent::GraphicsSceneMousePress, {30, 30});
        altSceneMouse(*c, QEvent::GraphicsSceneMouseRelease, {30, 30});
        // The stroke starts at (80, 90) with the source at (30, 30), which fixes the offset at
        // (50, 60) for the whole stroke. The pixel painted at (95, 90) is therefore read from (45,
        // 30).
        drag(*c, {{80, 90}, {110, 90}});
        QCOMPARE(s.target->records.size(), 1);
        int checked = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const QPointF p(x + 0.5, y + 0.5);
                // Distance to the nearer end of the stroke, measured from the pixel's centre. It
                // covers the round caps, while the first half of the next condition covers the
                // straight band between the ends.
                const double inside = std::min(std::hypot(p.x() - 80, p.y() - 90),
                                               std::hypot(p.x() - 110, p.y() - 90));
                // With radius set to 20 the dabs reach about 10 pixels from the path. Staying
                // within 8 keeps clear of the rim, where partial coverage would mix copied and old
                // colours and an exact comparison would fail.
                const bool interior = (p.x() >= 80 && p.x() <= 110 && std::fabs(p.y() - 90) < 8) || inside < 8;
                if (!interior)
                    continue;
                ++checked;
                QCOMPARE(s.target->image.pixel(x, y), original.pixel(x - 50, y - 60));
            }
        // Guards against a loop that compared almost nothing. The straight band alone holds 30 x
        // 16 = 480 pixels.
        QVERIFY(checked > 400);
        // Far from the stroke nothing changed.
        QCOMPARE(s.target->image.copy(0, 0, 128, 60), original.copy(0, 0, 128, 60));
    }

    void cloneInterrupt_data()
    {
        QTest::addColumn<bool>("interrupt");
        QTest::addColumn<QPoint>("sourceOfSecond"); // where the second stroke's first dab samples
        // The first stroke pairs source 30.5, 30.5 with start 80.5, 80.5, an offset of 50 both
        // ways. Keeping it, the second stroke at 80.5, 100.5 samples 30.5, 50.5, which is pixel
        // (30, 50). With interrupt on, each stroke starts again at the source, pixel (30, 30).
        QTest::newRow("offset kept") << false << QPoint(30, 50);
        QTest::newRow("back to the source") << true << QPoint(30, 30);
    }

    void cloneInterrupt()
    {
        QFETCH(bool, interrupt);
        QFETCH(QPoint, sourceOfSecond);
        const QImage original = noiseImage(128, 128);
        Controller c = make({{"radius", 6}});
        TargetScene s(original);
        attachCloneBrush(*c, s.target, false);
        // Attached with the option off, then set through a command of its own name, so the true
        // row proves that this command takes effect.
        c->brushCommand({{"clone_interrupt", interrupt}}, 0, QStringLiteral("clone_interrupt"));
        QCOMPARE(c->getBrushParams().value("clone_interrupt").toBool(), interrupt);
        // Half coordinates are pixel centres. Source and destination then line up on whole pixels
        // and the copy needs no interpolation.
        altSceneMouse(*c, QEvent::GraphicsSceneMousePress, {30.5, 30.5});
        altSceneMouse(*c, QEvent::GraphicsSceneMouseRelease, {30.5, 30.5});
        drag(*c, {{80.5, 80.5}, {81.5, 80.5}});
        QCOMPARE(s.target->image.pixel(80, 80), original.pixel(30, 30));
        // Starts 20 pixels below the first stroke. With the small radius of 6 the two strokes do
        // not overlap, and neither touches the pixels that are sampled.
        drag(*c, {{80.5, 100.5}, {81.5, 100.5}});
        QCOMPARE(s.target->image.pixel(80, 100), original.pixel(sourceOfSecond));
    }

    void blurSmoothsInsideOnly()
    {
        const QImage original = noiseImage(128, 128);
        Controller c = make({{"paintopid", "filter"},
                             {"Filter/id", "gaussian blur"},
                             {"filterconfig", QVariantMap{{"horizRadius", 6}, {"vertRadius", 6}}}});
        TargetScene s(original);
        QVERIFY(c->attachTarget(s.target));
        drag(*c, {{30, 64}, {98, 64}});
        // Lies well within the painted band, which spans roughly y 54 to 74 and runs from x 30 to
        // 98, so each pixel measured has been blurred.
        const QRect inside(40, 58, 48, 12);
        // Averaging neighbours pulls noise towards its mean, so variance must drop below 30
        // percent of the original. The message prints both values on failure.
        QVERIFY2(variance(s.target->image, inside) < 0.3 * variance(original, inside),
                 qPrintable(QStringLiteral("%1 vs %2").arg(variance(s.target->image, inside)).arg(variance(original, inside))));
        // Outside the dabs (radius 10 around the segment, plus a pixel) nothing changed.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // Clamping x to the segment gives the nearest point on it. For pixel (10, 64), px
                // is 10.5 and along becomes 30, a distance of 19.5, so that pixel must be
                // unchanged.
                const double along = qBound(30.0, px, 98.0);
                if (std::hypot(px - along, py - 64) > 12)
                    QCOMPARE(s.target->image.pixel(x, y), original.pixel(x, y));
            }
    }

    void unsharpRaisesEdgeContrast()
    {
        QImage original(128, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                original.setPixel(x, y, x < 64 ? qRgb(100, 100, 100) : qRgb(150, 150, 150));
        Controller c = make({{"paintopid", "filter"},
                             {"Filter/id", "unsharp"},
                             {"filterconfig", QVariantMap{{"halfSize", 4.0}, {"amount", 2.0}, {"threshold", 0}}}});
        TargetScene s(original);
        QVERIFY(c->attachTarget(s.target));
        drag(*c, {{40, 32}, {90, 32}});
        // Unsharp masking pushes a pixel away from its blurred surroundings. Just left of the step
        // at x = 64 the surroundings are lighter, so 100 falls; just right of it they are darker,
        // so 150 rises.
        QVERIFY(qGray(s.target->image.pixel(62, 32)) < 95);
        QVERIFY(qGray(s.target->image.pixel(65, 32)) > 155);
        // Flat areas stay flat.
        QCOMPARE(qGray(s.target->image.pixel(45, 32)), 100);
        // Pixels 45 and 85 were painted too, but lie 19 and 21 pixels from the step. Their
        // surroundings are uniform, so there is no difference to amplify.
        QCOMPARE(qGray(s.target->image.pixel(85, 32)), 150);
    }

    void unsharpThresholdAndLightness()
    {
        QImage original(128, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                original.setPixel(x, y, x < 64 ? qRgb(200, 60, 60) : qRgb(210, 70, 70));
        // A step of 10 levels stays below a threshold of 40.
        Controller c = make({{"paintopid", "filter"},
                             {"Filter/id", "unsharp"},
                             {"filterconfig", QVariantMap{{"halfSize", 4.0}, {"amount", 3.0}, {"threshold", 40}}}});
        TargetScene s(original);
        QVERIFY(c->attachTarget(s.target));
        drag(*c, {{40, 32}, {90, 32}});
        // The whole image is compared, including the pixels beside the step, because no channel
        // differs by more than 10 anywhere.
        QCOMPARE(s.target->image, original);
        // Lightness only: every channel moves by the same amount, so hue differences stay.
        setBrush(*c, {{"filterconfig", QVariantMap{{"threshold", 0}, {"lightnessOnly", true}}}});
        drag(*c, {{40, 32}, {90, 32}});
        const QRgb p = s.target->image.pixel(62, 32);
        // Shows that the second stroke did something; otherwise the hue check below would pass on
        // an untouched pixel.
        QVERIFY(qRed(p) < 200);
        // Red minus green starts at 200 - 60 = 140. Lowering both by the same d leaves (200 - d) -
        // (60 - d) = 140, and the tolerance of 1 allows for rounding.
        QVERIFY(std::abs((qRed(p) - qGreen(p)) - 140) <= 1);
    }

    void unknownFilterPaintsNothing()
    {
        const QImage original = noiseImage(64, 64);
        Controller c = make({{"paintopid", "filter"}, {"Filter/id", "emboss"}});
        TargetScene s(original);
        // An unknown filter id does not block attaching; the stroke simply leaves the image as it
        // was.
        QVERIFY(c->attachTarget(s.target));
        drag(*c, {{10, 32}, {50, 32}});
        QCOMPARE(s.target->image, original);
    }

    void smudgeDragsColour()
    {
        QImage original(128, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                original.setPixel(x, y, x < 50 ? qRgb(220, 20, 20) : qRgb(255, 255, 255));
        Controller c = make({{"paintopid", "smudge"}, {"radius", 16}, {"hardness", 0.8}});
        TargetScene s(original);
        QVERIFY(c->attachTarget(s.target));
        drag(*c, {{40, 32}, {90, 32}});
        QCOMPARE(s.target->records.size(), 1);
        // Red carried into the white, fading along the way; nothing beyond the dabs.
        const QRgb near = s.target->image.pixel(60, 32), far = s.target->image.pixel(85, 32);
        // Green tells the two colours apart: 20 in the red area, 255 in the white. A value below
        // 200 at x = 60, ten pixels into the white, means red was carried there.
        QVERIFY2(qGreen(near) < 200, qPrintable(QString::number(qGreen(near))));
        QVERIFY(qGreen(near) < qGreen(far) || qGreen(far) < 255);
        // Red is 220 on one side and 255 on the other, so a proper mix stays in between. A lower
        // value would mean that darker colour had crept in.
        QVERIFY(qRed(near) > 200);
        QCOMPARE(s.target->image.copy(0, 0, 128, 20), original.copy(0, 0, 128, 20));
        QCOMPARE(s.target->image.copy(110, 0, 18, 64), original.copy(110, 0, 18, 64));
        // Undo data gives the original back.
        QImage restored = s.target->image;
        // The record is applied to a copy; QImage detaches on write, so the target's own image
        // stays painted.
        s.target->records.front().restore(restored);
        QCOMPARE(restored, original);
    }

    void eraserModeErasesForRetouchKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("filter") << "filter";
        QTest::newRow("clone") << "clone";
    }

    void eraserModeErasesForRetouchKinds()
    {
        QFETCH(QString, kind);
        const QImage original = noiseImage(64, 64);
        Controller c = make({});
        TargetScene s(original);
        // Attached while the brush still has its default kind, since the clone row has no source
        // at this point.
        QVERIFY(c->attachTarget(s.target));
        setBrush(*c, {{"paintopid", kind}, {"Filter/id", "gaussian blur"}, {"eraserMode", true}});
        // Without a source the clone stroke would be refused and nothing would be erased.
        if (kind == "clone") {
            altSceneMouse(*c, QEvent::GraphicsSceneMousePress, {10, 10});
            altSceneMouse(*c, QEvent::GraphicsSceneMouseRelease, {10, 10});
        }
        drag(*c, {{20, 32}, {44, 32}});
        QCOMPARE(qAlpha(s.target->image.pixel(32, 32)), 0);
        QCOMPARE(qAlpha(s.target->image.pixel(32, 5)), 255);
    }

    // Split flushes read neighbouring originals from other threads' tiles: same bytes as one thread.
    void splitFlushesAgree_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("filter") << "filter";
        QTest::newRow("clone") << "clone";
    }

    void splitFlushesAgree()
    {
        QFETCH(QString, kind);
        // Paints one fixed stroke with a fresh controller and a fresh image, so the thread count
        // is the only thing that differs between two runs. Returns the final image and the number
        // of flushes that were split.
        auto paint = [&](int threads) {
            Controller c = make({{"radius", 90}, {"hardness", 0.6}});
            KvTestHooks hooks;
            hooks.flushThreads = threads;
            // Set to 0 along with the thread count; the check on splitFlushes below confirms that
            // flushes really were split under these settings.
            hooks.parallelFlushPixels = 0;
            kvpainter_setTestHooks(c.get(), hooks);
            TargetScene s(noiseImage(320, 256));
            c->attachTarget(s.target);
            setBrush(*c, {{"paintopid", kind},
                          {"Filter/id", "gaussian blur"},
                          {"filterconfig", QVariantMap{{"horizRadius", 9}, {"vertRadius", 4}}}});
            if (kind == "clone") {
                altSceneMouse(*c, QEvent::GraphicsSceneMousePress, {100, 60});
                altSceneMouse(*c, QEvent::GraphicsSceneMouseRelease, {100, 60});
            }
            press(*c, {60, 128});
            // Twenty moves whose y cycles through 138, 148 and 128. Flushing after each one puts
            // the flush points at the same places in both runs, and the wide dabs overlap pixels
            // painted by earlier flushes.
            for (int x = 70; x <= 260; x += 10) {
                move(*c, {double(x), 128.0 + (x % 30)});
                kvpainter_flushNow(c.get());
            }
            release(*c);
            return std::make_pair(s.target->image, kvpainter_strokeStats(c.get()).splitFlushes);
        };
        const auto single = paint(1);
        // Two untouched images would also be equal, so first make sure the stroke painted
        // something.
        QVERIFY(single.first != noiseImage(320, 256));
        const auto split = paint(4);
        // Without a split flush the comparison would only set one thread against one thread.
        QVERIFY(split.second > 0);
        QCOMPARE(split.first, single.first);
    }

    void needsExistingImageByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("eraser");
        QTest::addColumn<bool>("needed");
        QTest::newRow("pixel") << "pixel" << false << false;
        QTest::newRow("smudge") << "smudge" << false << true;
        QTest::newRow("clone") << "clone" << false << true;
        QTest::newRow("filter") << "filter" << false << true;
        // Eraser mode does not change the answer: filter still needs an image, and pixel, in the
        // next row, still does not.
        QTest::newRow("filter, eraser") << "filter" << true << true;
        QTest::newRow("pixel, eraser") << "pixel" << true << false;
    }

    void needsExistingImageByKind()
    {
        QFETCH(QString, kind);
        QFETCH(bool, eraser);
        QFETCH(bool, needed);
        // No target is attached and the clone row has no source, so the answer depends on the
        // brush settings alone.
        Controller c = make({{"paintopid", kind}, {"eraserMode", eraser}});
        QCOMPARE(c->needsExistingImage(), needed);
    }
};

VMC_TEST_CLASS(TestKvKinds)

#include "tst_kvkinds.moc"
