/*
 * Runs strokes against in-memory targets to check how painted pixels are flushed and how much
 * memory a stroke may hold. Test hooks set on a controller force the thread count, the split
 * threshold or the byte cap before the stroke begins, and the stroke statistics are read after it
 * ends. One case compares images from one and four threads, two look at memory, and the last sends
 * a long seeded mix of input, commands and target changes. The warning counter keeps its state in
 * statics, so only one may be active at a time.
 */
#include "ImageTarget.h"

#include <QRandomGenerator>

using namespace kvtest;

namespace {

// Counts the engine's warnings that contain a text.
struct WarningCounter
{
    // Static because Qt takes a plain function pointer as message handler, which has no object to
    // refer to.
    static QString needle;
    static int count;
    static QtMessageHandler previous;

    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && message.contains(needle))
            ++count;
        // Every message is passed on, counted or not, so the test log stays complete.
        previous(type, context, message);
    }

    explicit WarningCounter(const QString &text)
    {
        // The text and the count are set before the handler is installed, so its first message
        // already finds them ready.
        needle = text;
        count = 0;
        previous = qInstallMessageHandler(&handler);
    }
    // Puts the earlier handler back even when a failed check leaves the test early. The count is
    // not cleared and can still be read afterwards.
    ~WarningCounter() { qInstallMessageHandler(previous); }
};

QString WarningCounter::needle;
int WarningCounter::count = 0;
QtMessageHandler WarningCounter::previous = nullptr;

} // namespace

class TestKvFlush : public QObject
{
    Q_OBJECT

private:
    vmctest::TempFolder m_temp;

    // Hue blending depends on the colour already in the target, so a pixel flushed from a wrong or
    // stale backdrop would change the result.
    Controller make()
    {
        Controller c = loadedController(m_temp.file(QStringLiteral("painter")));
        setBrush(*c, {{"radius", 90}, {"hardness", 0.6}, {"color", QColor(200, 40, 120)}, {"compositeOp", "hue"},
                      {"opacity", 0.8}});
        return c;
    }

    // Paints one fixed stroke with the given number of flush threads and returns the image.
    // Everything but the thread count is the same from call to call, so a difference must come
    // from the flushing.
    QImage paintWithThreads(int threads, int *splitFlushes)
    {
        Controller c = make();
        KvTestHooks hooks;
        hooks.flushThreads = threads;
        hooks.parallelFlushPixels = 0; // split every flush
        kvpainter_setTestHooks(c.get(), hooks);
        QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
        // At (100, 40) the colour before premultiplying is red 50, green 20, blue 76, alpha 220.
        // Alpha falls from 255 at the first corner to 0 at the last, so blending meets the whole
        // range.
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                image.setPixel(x, y, qPremultiply(qRgba(x / 2, y / 2, (x ^ y) & 0xFF, 255 - (x + y) / 4)));
        TargetScene s(image);
        c->attachTarget(s.target);
        press(*c, QPointF(20, 20));
        // The remainder keeps y between 20 and 489 and makes the stroke jump back: step 12 is at y
        // 464, step 13 at y 31. Forty steps with a flush at every fifth give eight flushes before
        // the release.
        for (int i = 1; i <= 40; ++i) {
            move(*c, QPointF(20 + i * 12, 20 + (i * 37) % 470));
            if (i % 5 == 0)
                kvpainter_flushNow(c.get()); // returns only when every chunk is written
        }
        release(*c);
        *splitFlushes = kvpainter_strokeStats(c.get()).splitFlushes;
        return s.target->image;
    }

private slots:
    void parallelFlushGivesTheSameBytes()
    {
        // Starts at -1 so that the 0 expected below can only come from the statistics.
        int split = -1;
        const QImage single = paintWithThreads(1, &split);
        QCOMPARE(split, 0);
        const QImage parallel = paintWithThreads(4, &split);
        // Eight is the number of explicit flushes during the stroke. Without this check the
        // comparison could pass although no flush had been split.
        QVERIFY(split >= 8);
        QCOMPARE(parallel, single);
    }

    void memoryCapCommitsTheStroke()
    {
        Controller c = make();
        KvTestHooks hooks;
        // 20 x 64 x 64 x 6 is 491520 bytes, at six bytes for each pixel of a tile.
        hooks.strokeByteCap = 20 * 64 * 64 * 6; // twenty ARGB32 tiles
        kvpainter_setTestHooks(c.get(), hooks);
        setBrush(*c, {{"radius", 30}, {"compositeOp", "normal"}});
        TargetScene s(filledImage(1024, 256, QImage::Format_ARGB32, 0));
        QVERIFY(c->attachTarget(s.target));
        WarningCounter warnings(QStringLiteral("memory cap"));
        QVERIFY(press(*c, QPointF(10, 128)));
        // The cap is reached somewhere along this run, yet the later moves must still be accepted.
        for (int x = 20; x < 1000; x += 10)
            QVERIFY(move(*c, QPointF(x, 128)));
        // No release has been sent yet, so the controller can only be idle because the cap ended
        // the stroke. The release that follows must still be accepted.
        QVERIFY(!c->isBusy());
        QVERIFY(release(*c));
        // One warning and one record for the whole drag: the moves after the cap neither warn
        // again nor begin another stroke.
        QCOMPARE(WarningCounter::count, 1);
        QCOMPARE(s.target->records.size(), 1);
        QVERIFY(s.target->records.first().before.size() <= 20);
        // Painted up to the cap, nothing beyond it.
        QVERIFY(qAlpha(s.target->image.pixel(20, 128)) > 150);
        // The target started as all zeros, so 0 here means the pixel was never painted.
        QCOMPARE(s.target->image.pixel(990, 128), 0u);
    }

    void memoryPerTouchedPixel()
    {
        Controller c = make();
        TargetScene s(filledImage(512, 512, QImage::Format_ARGB32, 0));
        QVERIFY(c->attachTarget(s.target));
        drag(*c, {QPointF(10, 10), QPointF(500, 300)});
        const KvStrokeStats stats = kvpainter_strokeStats(c.get());
        // Guards the division below and makes sure that the drag painted something.
        QVERIFY(stats.touchedPixels > 0);
        QVERIFY(double(stats.bytes) / stats.touchedPixels <= 6.0);
    }

    // Seeded random input, commands and target swaps: no fault, and a final release leaves nothing busy.
    void randomInput()
    {
        const QString painter = m_temp.file(QStringLiteral("painter"));
        Controller c = loadedController(painter);
        // A fixed seed repeats the same sequence on each run. Adding, removing or reordering a
        // draw changes everything that comes after it.
        QRandomGenerator rng(20261216);
        // Presets of every tip and kind, and a tip for custom brushes.
        QImage tipImage(24, 12, QImage::Format_ARGB32);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 24; ++x)
                tipImage.setPixel(x, y, qRgba(x * 10, y * 20, 128, 40 + x * 8));
        QVERIFY(tipImage.save(c->getBrushTipFolder() + "tip.png"));
        // These are the inner parts of preset objects, without outer braces; the loop below adds
        // the format, the version and the closing brace. A missing tip image and the filter id
        // "other" are among them on purpose.
        const QStringList bodies = {
            R"("tip": {"shape": "star", "count": 6, "innerRatio": 0.3}, "spacing": 1, "dynamics": {"scatter": 2, "angleJitter": 180})",
            R"("tip": {"shape": "ring", "innerRatio": 0.8}, "dynamics": {"sizeJitter": 1, "opacityJitter": 1})",
            R"("tip": {"shape": "spray", "density": 0.9}, "dynamics": {"angleFollowsStroke": true})",
            R"("tip": {"shape": "bristle", "count": 256})",
            R"("tip": {"shape": "image", "image": "tip.png", "colorMode": "mask", "angle": 33})",
            R"("tip": {"shape": "image", "image": "tip.png", "colorMode": "color"}, "dynamics": {"angleFollowsStroke": true})",
            R"("tip": {"shape": "image", "image": "missing.png"})",
            R"("kind": "smudge", "smudge": {"length": 0.9})",
            R"("kind": "clone", "clone": {"interrupt": true})",
            R"("kind": "filter", "filter": {"id": "gaussian blur", "config": {"horizRadius": 100, "vertRadius": 0}})",
            R"("kind": "filter", "filter": {"id": "unsharp", "config": {"halfSize": 50, "amount": 10, "lightnessOnly": true}})",
            R"("kind": "filter", "filter": {"id": "other"})"};
        QStringList presets;
        for (int i = 0; i < bodies.size(); ++i)
            presets << m_temp.write(QStringLiteral("presets/r%1.kpp").arg(i),
                                    QByteArray(R"({"format": "kvpainter-preset", "version": 1, )") + bodies[i].toUtf8() + "}");
        QVector<TargetScene *> scenes = {
            new TargetScene(filledImage(96, 64, QImage::Format_ARGB32, qRgba(10, 20, 30, 128))),
            new TargetScene(filledImage(64, 96, QImage::Format_ARGB32_Premultiplied, 0)),
            new TargetScene(filledImage(80, 80, QImage::Format_Grayscale8, qRgb(90, 90, 90))),
            new TargetScene(filledImage(32, 32, QImage::Format_RGB32, 0))};
        // One target is rotated and stretched and another has a half-strength clip, so positions
        // and coverage also go through those paths.
        scenes[1]->target->imageToItem = QTransform().rotate(30).scale(1.5, 0.5);
        scenes[2]->target->clip = filledImage(80, 80, QImage::Format_Grayscale8, qRgb(128, 128, 128));
        TestView view(&scenes[0]->scene);
        // One draw in five is NaN, infinite or enormous. The others lie from -50 up to 150, which
        // also falls outside the images, the largest side being 96.
        auto coordinate = [&rng]() -> double {
            switch (rng.bounded(20)) {
            case 0: return qQNaN();
            case 1: return qInf();
            case 2: return -1e12;
            case 3: return 1e9;
            default: return rng.bounded(200.0) - 50.0;
            }
        };
        // Slightly wider than 0 to 1 at both ends, with NaN about once in ten.
        auto pressure = [&rng]() { return rng.bounded(10) == 0 ? double(qQNaN()) : rng.bounded(1.2) - 0.1; };
        const QStringList ops = {"normal", "dissolve", "erase", "hue", "multiply", "divide", "soft_light"};
        for (int i = 0; i < 10000; ++i) {
            const QPointF p(coordinate(), coordinate());
            // The number 15 has no case of its own and becomes a move through the default branch.
            // Presses and releases are drawn independently, so they often arrive unpaired.
            switch (rng.bounded(20)) {
            case 0: press(*c, p); break;
            case 1: case 2: case 3: move(*c, p); break;
            case 4: release(*c, p); break;
            case 5: tablet(*c, view, QEvent::Type(QEvent::TabletPress + int(rng.bounded(3))), p, pressure(),
                           rng.bounded(2) ? QTabletEvent::Pen : QTabletEvent::Eraser); break;
            case 6: {
                QVector<QPointF> points{p};
                if (rng.bounded(6) == 0)
                    points.append(QPointF(coordinate(), coordinate()));
                static const QEvent::Type kinds[] = {QEvent::TouchBegin, QEvent::TouchUpdate, QEvent::TouchUpdate,
                                                     QEvent::TouchEnd, QEvent::TouchCancel};
                touch(*c, view, kinds[rng.bounded(5)], points);
                break;
            }
            // The three consecutive event types are press, release and double click.
            case 7: viewMouse(*c, view, QEvent::Type(QEvent::MouseButtonPress + int(rng.bounded(3))), p); break;
            // Nothing ends the current stroke first, so the target can change in the middle of
            // one.
            case 8: c->attachTarget(scenes[rng.bounded(scenes.size())]->target); break;
            case 9:
                if (rng.bounded(4) == 0)
                    c->detachTarget(scenes[rng.bounded(scenes.size())]->target);
                else
                    kvpainter_flushNow(c.get());
                break;
            case 10:
                setBrush(*c, {{"radius", rng.bounded(10) == 0 ? 1e7 : rng.bounded(60.0)},
                              {"compositeOp", ops[rng.bounded(ops.size())]},
                              {"spacing", rng.bounded(1.0)},
                              {"hardness", rng.bounded(1.0)},
                              {"preserve_alpha", rng.bounded(2) == 1}});
                break;
            case 11: setBrush(*c, {{"eraserMode", rng.bounded(2) == 1}, {"opacity", rng.bounded(1.0)}}); break;
            case 12: c->setPinching(rng.bounded(3) == 0); break;
            case 13: rng.bounded(2) ? c->focusLost(false) : c->finishStroke(); break;
            case 14: c->viewHidden(&view.view); break;
            case 16:
                c->brushCommand({{"kpp_file", presets[rng.bounded(presets.size())]}}, 1, QStringLiteral("load_kpp"));
                break;
            case 17: {
                QGraphicsSceneMouseEvent alt(QEvent::GraphicsSceneMousePress);
                alt.setScenePos(p);
                alt.setButton(Qt::LeftButton);
                alt.setButtons(Qt::LeftButton);
                alt.setModifiers(Qt::AltModifier);
                c->handleInputEvent(nullptr, &alt);
                break;
            }
            case 18: {
                static const QStringList tips = {"tip.png", "../tip.png", "none.png"};
                // The tip may climb out of its folder or not exist, one preset path in four leaves
                // the painter folder, and the preview width runs from -100 to 2899, so refused and
                // accepted builds mix.
                c->brushCommand({{"custom_brush", QString(c->getBrushTipFolder() + tips[rng.bounded(tips.size())])},
                                 {"custom_save_kpp", QString(painter + (rng.bounded(4) == 0 ? "/../x.kpp" : "/custom/r.kpp"))},
                                 {"preview_file", QString(painter + "/custom/r.png")},
                                 {"preview_size", QSize(int(rng.bounded(3000)) - 100, int(rng.bounded(300)))},
                                 {"spacing", rng.bounded(12.0)},
                                 {"brushApplication", int(rng.bounded(3))}},
                                1, QStringLiteral("custom_brush"));
                break;
            }
            case 19: {
                static const QStringList kinds = {"pixel", "smudge", "clone", "filter"};
                static const QStringList filters = {"gaussian blur", "unsharp", "x"};
                setBrush(*c, {{"paintopid", kinds[rng.bounded(kinds.size())]},
                              {"Filter/id", filters[rng.bounded(filters.size())]},
                              {"filterconfig", QVariantMap{{"horizRadius", int(rng.bounded(120))},
                                                           {"vertRadius", int(rng.bounded(120))},
                                                           {"threshold", int(rng.bounded(300))}}},
                              {"clone_interrupt", rng.bounded(2) == 1}});
                break;
            }
            default: move(*c, p); break;
            }
        }
        // The loop can stop with any kind of input still down, so pinching is switched off and
        // then mouse, tablet, touch and view input each get a release before the idle check.
        c->setPinching(false);
        release(*c);
        tablet(*c, view, QEvent::TabletRelease, QPointF(1, 1), 0.0);
        touch(*c, view, QEvent::TouchEnd, {QPointF(1, 1)});
        viewMouse(*c, view, QEvent::MouseButtonRelease, QPointF(1, 1));
        QVERIFY(!c->isBusy());
        // This RGB32 target is attached at random like the others, yet its pixels must end exactly
        // as they began.
        QCOMPARE(scenes[3]->target->image, filledImage(32, 32, QImage::Format_RGB32, 0));
        // Pending preview deliveries go nowhere once the controller is gone.
        c.reset();
        QCoreApplication::processEvents();
        // The scenes own the targets that the controller was given by pointer, so they are deleted
        // after it.
        qDeleteAll(scenes);
    }
};

VMC_TEST_CLASS(TestKvFlush)

#include "tst_kvflush.moc"
