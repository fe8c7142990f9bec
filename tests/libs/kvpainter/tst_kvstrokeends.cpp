/*
 * Drives brush strokes on an image target and checks what is left of them once they end, are
 * cancelled or lose their target. A test attaches a target, sends a press and moves through the
 * mouse, touch or tablet helpers, and then triggers the case in question. A stroke that ends
 * normally keeps its paint and adds exactly one entry to the target's records; a cancelled one
 * restores the image and adds none. The remaining tests cover input and targets that must be
 * refused, and targets that vanish during a stroke.
 */
#include "ImageTarget.h"

#include <QWindow>

using namespace kvtest;

namespace {

// Each value needs a row in endPathsCommit_data and a case in endPathsCommit. ReleaseAtOrigin,
// AttachOther and Shutdown are also named in the checks after the switch.
enum class End {
    Release, ReleaseAtOrigin, FocusLostFlag, FocusLostWindow, ViewHidden, LeaveView, Detach, AttachOther, Finish,
    Command, Shutdown, Watchdog
};
// Unlike the values of End, these discard the stroke instead of committing it.
enum class Cancel { Pinch, TwoFingers, TouchCancel };

} // namespace

// Lets the test data tables carry the enums as column types, so it must stand before the first
// addColumn and QFETCH that use them.
Q_DECLARE_METATYPE(End)
Q_DECLARE_METATYPE(Cancel)

class TestKvStrokeEnds : public QObject
{
    Q_OBJECT

private:
    vmctest::TempFolder m_temp;

    // The hard, opaque blue brush of radius 8 makes pixels well inside a stroke exactly blue, so
    // they can be compared without a tolerance.
    Controller make()
    {
        Controller c = loadedController(m_temp.file(QStringLiteral("painter")));
        setBrush(*c, {{"radius", 8}, {"hardness", 1.0}, {"color", QColor(Qt::blue)}});
        return c;
    }

private slots:
    void endPathsCommit_data()
    {
        QTest::addColumn<End>("end");
        QTest::newRow("release") << End::Release;
        QTest::newRow("mouseInput release at (0, 0)") << End::ReleaseAtOrigin;
        QTest::newRow("focusLost(false)") << End::FocusLostFlag;
        QTest::newRow("focusLost(nullptr)") << End::FocusLostWindow;
        QTest::newRow("viewHidden") << End::ViewHidden;
        QTest::newRow("leaveView") << End::LeaveView;
        QTest::newRow("detachTarget") << End::Detach;
        QTest::newRow("another attachTarget") << End::AttachOther;
        QTest::newRow("finishStroke") << End::Finish;
        QTest::newRow("brushCommand") << End::Command;
        QTest::newRow("shutdown") << End::Shutdown;
        QTest::newRow("watchdog") << End::Watchdog;
    }

    // Starts the same stroke for each row, ends it in the row's way, and expects the same result:
    // not busy, one record, paint kept.
    void endPathsCommit()
    {
        QFETCH(End, end);
        Controller c = make();
        qint64 fakeNow = 1000;
        KvTestHooks hooks;
        // The clock reads fakeNow by reference, so adding to the variable moves the controller's
        // time without any waiting.
        hooks.clock = [&fakeNow] { return fakeNow; };
        QVERIFY(kvpainter_setTestHooks(c.get(), hooks));
        TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, qRgba(255, 255, 255, 255)));
        ImageTarget *other = new ImageTarget(filledImage(32, 32, QImage::Format_ARGB32, 0));
        // The scene takes ownership of the item and deletes it.
        s.scene.addItem(other);
        TestView v(&s.scene);
        QVERIFY(c->attachTarget(s.target));
        // The stroke from (20, 20) to (40, 30) passes through its midpoint (30, 25), the pixel
        // checked for blue below.
        QVERIFY(viewMouse(*c, v, QEvent::MouseButtonPress, QPointF(20, 20)));
        QVERIFY(viewMouse(*c, v, QEvent::MouseMove, QPointF(40, 30)));
        QVERIFY(c->isBusy());
        QCOMPARE(c->currentTarget(), s.target);

        switch (end) {
        case End::Release: QVERIFY(viewMouse(*c, v, QEvent::MouseButtonRelease, QPointF(50, 50))); break;
        case End::ReleaseAtOrigin: {
            // The quit path's synthetic release: it ends the stroke without painting there.
            QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
            // A newly built scene event has no button set, and the stroke was started with the
            // left one.
            release.setButton(Qt::LeftButton);
            QVERIFY(c->mouseInput(&release, QPointF(0, 0)));
            // The stroke came from the view's mouse: a scene release belongs to the same source.
            break;
        }
        case End::FocusLostFlag: c->focusLost(false); break;
        case End::FocusLostWindow: c->focusLost(static_cast<QWindow *>(nullptr)); break;
        case End::ViewHidden: c->viewHidden(&v.view); break;
        case End::LeaveView: c->leaveView(&v.view); break;
        case End::Detach: c->detachTarget(s.target); break;
        case End::AttachOther: QVERIFY(c->attachTarget(other)); break;
        case End::Finish: c->finishStroke(); break;
        case End::Command: setBrush(*c, {{"radius", 30}}); break;
        case End::Shutdown: c->shutdown(); break;
        case End::Watchdog:
            // The last input came at 1000. At 10000, after 9000 without input, the stroke must
            // still run; at 11000, after 10000, the watchdog must end it.
            fakeNow += 9000;
            kvpainter_runWatchdog(c.get());
            QVERIFY(c->isBusy());
            fakeNow += 1000;
            kvpainter_runWatchdog(c.get());
            break;
        }
        QVERIFY(!c->isBusy());
        QCOMPARE(s.target->records.size(), 1);
        // The corner lies far outside the stroke's radius, so it stays white unless the release at
        // (0, 0) was painted.
        QCOMPARE(s.target->image.pixel(0, 0), qRgba(255, 255, 255, 255));
        QCOMPARE(s.target->image.pixel(30, 25), qRgba(0, 0, 255, 255));
        // The target is told of its detachment when the controller drops it, but not when the
        // caller itself asked for it with detachTarget.
        QCOMPARE(s.target->detached, (end == End::AttachOther || end == End::Shutdown) ? 1 : 0);
        QCOMPARE(other->records.size(), 0);
        if (end == End::Shutdown)
            return;

        // The rest of a drag whose stroke ended early paints nothing; the next press starts afresh.
        const QImage after = s.target->image;
        // The two release rows are left out because their drag is already over.
        if (end != End::Release && end != End::ReleaseAtOrigin) {
            viewMouse(*c, v, QEvent::MouseMove, QPointF(10, 50));
            viewMouse(*c, v, QEvent::MouseButtonRelease, QPointF(10, 50));
            QVERIFY(!c->isBusy());
            QCOMPARE(s.target->image, after);
        }
        QCOMPARE(s.target->records.size(), 1);
    }

    void cancelsRestore_data()
    {
        QTest::addColumn<Cancel>("how");
        QTest::newRow("setPinching") << Cancel::Pinch;
        QTest::newRow("two fingers") << Cancel::TwoFingers;
        QTest::newRow("TouchCancel") << Cancel::TouchCancel;
    }

    void cancelsRestore()
    {
        QFETCH(Cancel, how);
        Controller c = make();
        // Every pixel gets its own red and green pair, and alpha falls from 255 to 192 across the
        // image. A restore that misses a part, shifts it or loses precision in translucent pixels
        // would therefore differ from the original.
        QImage original(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                original.setPixel(x, y, qRgba(x * 4, y * 4, 9, 255 - x));
        TargetScene s(original);
        TestView v(&s.scene);
        QVERIFY(c->attachTarget(s.target));
        QVERIFY(touch(*c, v, QEvent::TouchBegin, {QPointF(10, 10)}));
        QVERIFY(touch(*c, v, QEvent::TouchUpdate, {QPointF(50, 40)}));
        // Brings the pending paint into the image first. The check after it makes sure there is
        // something to undo; otherwise the restore could pass without doing anything.
        kvpainter_flushNow(c.get());
        QVERIFY(s.target->image != original);
        switch (how) {
        case Cancel::Pinch: c->setPinching(true); break;
        // A second finger ends the stroke and the event is reported as not handled, which leaves
        // the gesture to the caller.
        case Cancel::TwoFingers: QVERIFY(!touch(*c, v, QEvent::TouchUpdate, {QPointF(50, 40), QPointF(60, 60)})); break;
        case Cancel::TouchCancel: QVERIFY(!touch(*c, v, QEvent::TouchCancel, {QPointF(50, 40)})); break;
        }
        QVERIFY(!c->isBusy());
        QCOMPARE(s.target->image, original);
        QVERIFY(s.target->records.isEmpty());
        if (how == Cancel::Pinch) {
            // Input is refused while pinching.
            QVERIFY(!press(*c, QPointF(20, 20)));
            c->setPinching(false);
            QVERIFY(press(*c, QPointF(20, 20)));
            QVERIFY(release(*c));
            QCOMPARE(s.target->records.size(), 1);
        }
    }

    // The pen owns the stroke from its press on. Mouse events that arrive meanwhile are reported
    // as handled but neither paint nor start a stroke of their own.
    void penWithSynthesisedMouseIsOneStroke()
    {
        Controller c = make();
        TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, 0));
        TestView v(&s.scene);
        QVERIFY(c->attachTarget(s.target));
        QVERIFY(tablet(*c, v, QEvent::TabletPress, QPointF(10, 10), 0.8));
        QVERIFY(viewMouse(*c, v, QEvent::MouseButtonPress, QPointF(10, 10), Qt::MouseEventSynthesizedByQt));
        QVERIFY(sceneMouse(*c, QEvent::GraphicsSceneMousePress, QPointF(10, 10)));
        QVERIFY(tablet(*c, v, QEvent::TabletMove, QPointF(30, 30), 0.8));
        QVERIFY(viewMouse(*c, v, QEvent::MouseMove, QPointF(60, 10), Qt::MouseEventSynthesizedByQt));
        QVERIFY(tablet(*c, v, QEvent::TabletRelease, QPointF(30, 30), 0.0));
        // The pen's release has already ended the stroke, so this late mouse release finds none
        // and is not handled.
        QVERIFY(!viewMouse(*c, v, QEvent::MouseButtonRelease, QPointF(30, 30), Qt::MouseEventSynthesizedByQt));
        QVERIFY(!c->isBusy());
        QCOMPARE(s.target->records.size(), 1);
        // The mouse move towards (60, 10) was not painted.
        QCOMPARE(s.target->image.pixel(58, 10), 0u);
    }

    // With a target attached but no stroke running, a move, a release and a right-button press
    // must all be returned as not handled.
    void hoverIsLeftToTheCaller()
    {
        Controller c = make();
        TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, 0));
        QVERIFY(c->attachTarget(s.target));
        QVERIFY(!move(*c, QPointF(10, 10)));
        QVERIFY(!release(*c));
        QVERIFY(!sceneMouse(*c, QEvent::GraphicsSceneMousePress, QPointF(10, 10), Qt::RightButton));
        QVERIFY(!c->isBusy());
    }

    void badInput()
    {
        Controller c = make();
        TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, 0));
        TestView v(&s.scene);
        QVERIFY(c->attachTarget(s.target));
        const QImage blank = s.target->image;
        QVERIFY(!press(*c, QPointF(qQNaN(), 3)));
        QVERIFY(!press(*c, QPointF(qInf(), 3)));
        QVERIFY(!c->isBusy());
        // A non-finite move ends the stroke.
        QVERIFY(press(*c, QPointF(10, 10)));
        // The move is reported as handled even though it ends the stroke, and what was painted
        // before it is kept as one record.
        QVERIFY(move(*c, QPointF(qInf(), qInf())));
        QVERIFY(!c->isBusy());
        QCOMPARE(s.target->records.size(), 1);
        // A huge radius is clamped; the dab stays inside the image.
        setBrush(*c, {{"radius", 1e12}});
        QCOMPARE(c->getBrushParams().value("radius").toDouble(), 3000.0);
        QVERIFY(press(*c, QPointF(32, 32)));
        QVERIFY(release(*c));
        // The corner is about 45 pixels from (32, 32), so only a brush much larger than the image
        // reaches it.
        QCOMPARE(s.target->image.pixel(0, 0), qRgba(0, 0, 255, 255));
        // Over 4096 dabs in one event: the dabs spread out.
        setBrush(*c, {{"radius", 0.5}, {"spacing", 0.02}});
        // The path is 2,000,000 pixels long for a brush one pixel wide, so even one dab per brush
        // width would go far beyond 4096.
        QVERIFY(press(*c, QPointF(-1e6, 5)));
        QVERIFY(move(*c, QPointF(1e6, 5)));
        // One dab belongs to the press, and at most 4096 to the single move.
        QVERIFY(kvpainter_strokeStats(c.get()).dabs <= 1 + 4096);
        QVERIFY(release(*c));
        // One record each for the stroke ended by the non-finite move, the huge dab and the long
        // line.
        QCOMPARE(s.target->records.size(), 3);
    }

    // An image without alpha, a null image, an indexed one and a null target are all turned down,
    // and none of them becomes the current target.
    void refusedTargets()
    {
        Controller c = make();
        TargetScene rgb(filledImage(16, 16, QImage::Format_RGB32, qRgb(1, 2, 3)));
        QVERIFY(!c->attachTarget(rgb.target));
        // The braces matter: with parentheses this line would declare a function.
        TargetScene none{QImage()};
        QVERIFY(!c->attachTarget(none.target));
        TargetScene indexed(QImage(8, 8, QImage::Format_Indexed8));
        QVERIFY(!c->attachTarget(indexed.target));
        QVERIFY(!c->attachTarget(nullptr));
        QCOMPARE(c->currentTarget(), nullptr);
        // Re-attaching the current target changes nothing.
        TargetScene ok(filledImage(16, 16, QImage::Format_ARGB32, 0));
        QVERIFY(c->attachTarget(ok.target));
        QVERIFY(c->attachTarget(ok.target));
        QCOMPARE(ok.target->detached, 0);
    }

    void singularTransformRefusesThePress()
    {
        Controller c = make();
        TargetScene s(filledImage(16, 16, QImage::Format_ARGB32, 0));
        // Scaling x by 0 gives a transform with no inverse, so a scene point cannot be mapped back
        // to the image. Attaching still succeeds; the refusal comes with the press.
        s.target->imageToItem = QTransform::fromScale(0, 1);
        QVERIFY(c->attachTarget(s.target));
        QVERIFY(!press(*c, QPointF(1, 1)));
        QVERIFY(!c->isBusy());
    }

    void eventsFromAnotherScene()
    {
        Controller c = make();
        TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, 0));
        QGraphicsScene elsewhere;
        // The view shows a scene that does not contain the target, so its events must not paint
        // even though the position would lie inside the image.
        TestView v(&elsewhere);
        QVERIFY(c->attachTarget(s.target));
        QVERIFY(!viewMouse(*c, v, QEvent::MouseButtonPress, QPointF(10, 10)));
        QVERIFY(!tablet(*c, v, QEvent::TabletPress, QPointF(10, 10), 1.0));
        QVERIFY(!c->isBusy());
        QCOMPARE(s.target->image, filledImage(64, 64, QImage::Format_ARGB32, 0));
    }

    void targetDiesMidStroke()
    {
        Controller c = make();
        QGraphicsScene scene;
        auto *target = new ImageTarget(filledImage(64, 64, QImage::Format_ARGB32, 0));
        scene.addItem(target);
        QVERIFY(c->attachTarget(target));
        QVERIFY(press(*c, QPointF(10, 10)));
        QVERIFY(move(*c, QPointF(30, 30)));
        // The item's destructor takes it out of the scene, so the scene does not delete it again.
        // The controller has to notice the loss at once, before any further input.
        delete target;
        QVERIFY(!c->isBusy());
        QCOMPARE(c->currentTarget(), nullptr);
        // The results do not matter here; these calls must only cope with a stroke and a target
        // that are gone.
        move(*c, QPointF(40, 40));
        release(*c);
        c->finishStroke();
        QVERIFY(!c->isBusy());
    }

    void targetLosesItsImageMidStroke()
    {
        Controller c = make();
        TargetScene s(filledImage(64, 64, QImage::Format_ARGB32, 0));
        QVERIFY(c->attachTarget(s.target));
        QVERIFY(press(*c, QPointF(10, 10)));
        QVERIFY(move(*c, QPointF(30, 30)));
        s.target->image = QImage(); // a broken target: replaced without finishStroke
        // The move finds no image and drops the stroke. Nothing is left to commit, so no record is
        // added and the image stays null.
        move(*c, QPointF(40, 40));
        QVERIFY(!c->isBusy());
        release(*c);
        QVERIFY(s.target->records.isEmpty());
        QVERIFY(s.target->image.isNull());
        // A press on a target without an image is refused.
        QVERIFY(!press(*c, QPointF(10, 10)));
    }
};

VMC_TEST_CLASS(TestKvStrokeEnds)

#include "tst_kvstrokeends.moc"
