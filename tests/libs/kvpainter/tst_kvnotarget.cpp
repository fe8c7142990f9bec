/*
 * Checks that a controller without an attached target stays out of the way. Events of four input
 * types are built and offered to it; each must be returned unhandled and unaccepted, with the
 * paint target in the same scene untouched. Further tests call the functions that end or interrupt
 * a stroke while none is running, with real and null views, and check how updateCanvas() ties its
 * handles to views.
 */
#include "KvTestSupport.h"

#include <QFileInfo>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QTouchEvent>

using namespace kvtest;

namespace {

// A paint target that counts what the engine does to it.
class CountingTarget : public QGraphicsObject, public IKvPaintTarget
{
public:
    // Has the same 64 x 64 size as boundingRect(), so the identity transform below maps image
    // pixels one to one onto the item.
    QImage image{64, 64, QImage::Format_ARGB32};
    int changed = 0;
    // Counts finished strokes; the record passed with one is dropped, since these tests only care
    // whether it arrived.
    int strokes = 0;
    int detached = 0;

    CountingTarget() { image.fill(Qt::transparent); }
    QRectF boundingRect() const override { return QRectF(0, 0, 64, 64); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

    // The target is its own graphics item, so one object serves both as scene item and as paint
    // interface.
    QGraphicsObject *paintTargetItem() override { return this; }
    QImage *paintTargetImage() override { return &image; }
    QTransform paintTargetImageToItem() override { return QTransform(); }
    void paintTargetChanged(const QRect &) override { ++changed; }
    void paintTargetStrokeDone(KvStrokeRecord &&) override { ++strokes; }
    void paintTargetDetached() override { ++detached; }
};

// Selects which event class inputIsLeftToTheCaller() builds. The event type alone is not enough,
// because each class needs its own constructor.
enum class Input { ViewMouse, SceneMouse, Tablet, Touch };

} // namespace

// Lets the enum be used as a test data column. The macro specialises a template in the global
// namespace, so it has to stand outside the unnamed one.
Q_DECLARE_METATYPE(Input)

// Without an attached target the engine leaves every input to the caller and
// never reports a stroke; end paths with nothing in progress change nothing.
class TestKvNoTarget : public QObject
{
    Q_OBJECT

private:
    vmctest::TempFolder m_temp;

    Controller make() { return loadedController(m_temp.file(QStringLiteral("painter"))); }

private slots:
    void inputIsLeftToTheCaller_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<QEvent::Type>("type");
        QTest::newRow("view press") << Input::ViewMouse << QEvent::MouseButtonPress;
        QTest::newRow("view move") << Input::ViewMouse << QEvent::MouseMove;
        QTest::newRow("view release") << Input::ViewMouse << QEvent::MouseButtonRelease;
        QTest::newRow("scene press") << Input::SceneMouse << QEvent::GraphicsSceneMousePress;
        QTest::newRow("scene release") << Input::SceneMouse << QEvent::GraphicsSceneMouseRelease;
        QTest::newRow("pen press") << Input::Tablet << QEvent::TabletPress;
        QTest::newRow("pen move") << Input::Tablet << QEvent::TabletMove;
        QTest::newRow("touch begin") << Input::Touch << QEvent::TouchBegin;
        QTest::newRow("touch cancel") << Input::Touch << QEvent::TouchCancel;
    }

    void inputIsLeftToTheCaller()
    {
        QFETCH(Input, input);
        QFETCH(QEvent::Type, type);
        Controller c = make();
        QGraphicsScene scene(0, 0, 64, 64);
        // In the scene, under the event position, but never passed to attachTarget(). The scene
        // owns it after addItem() and deletes it.
        CountingTarget *target = new CountingTarget;
        scene.addItem(target);
        QGraphicsView view(&scene);
        // Makes the view known to the engine first, so that the refusal comes from the missing
        // target and not from an unknown view.
        c->updateCanvas(&view, nullptr, QImage(), QRect(), true, true, 1.0f);

        // Deleting through the base pointer is fine because QEvent has a virtual destructor.
        std::unique_ptr<QEvent> event;
        switch (input) {
        case Input::ViewMouse:
            event.reset(new QMouseEvent(type, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            break;
        case Input::SceneMouse: {
            auto *mouse = new QGraphicsSceneMouseEvent(type);
            mouse->setScenePos(QPointF(10, 10));
            mouse->setButton(Qt::LeftButton);
            event.reset(mouse);
            break;
        }
        case Input::Tablet:
            event.reset(new QTabletEvent(type, QPointF(10, 10), QPointF(10, 10), QTabletEvent::Stylus,
                                         QTabletEvent::Pen, 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::LeftButton,
                                         Qt::LeftButton));
            break;
        case Input::Touch:
            event.reset(new QTouchEvent(type));
            break;
        }
        // Qt creates events already accepted. Clearing the flag first lets the check below show
        // whether the engine set it.
        event->setAccepted(false);
        QVERIFY(!c->handleInputEvent(&view, event.get()));
        QVERIFY(!event->isAccepted());
        // Only this row holds a scene mouse event, which is what makes the static_cast valid.
        // mouseInput() is a second way in and must refuse as well.
        if (input == Input::SceneMouse)
            QVERIFY(!c->mouseInput(static_cast<QGraphicsSceneMouseEvent *>(event.get()), QPointF(0, 0)));
        QVERIFY(!c->isBusy());
        // Both counters only go up, so a sum of 0 means that both are 0.
        QCOMPARE(target->changed + target->strokes, 0);
    }

    void endPathsAreHarmless()
    {
        Controller c = make();
        QGraphicsView view;
        // A radius other than the default makes an unwanted reset visible in the final comparison.
        c->brushCommand({{"radius", 40}}, 0, QStringLiteral("set"));
        const QVariantMap before = c->getBrushParams();
        // Begin and end are paired, so pinching is off again when the state is checked.
        c->setPinching(true);
        c->setPinching(false);
        c->focusLost(false);
        c->focusLost(nullptr);
        c->viewHidden(&view);
        c->viewHidden(nullptr);
        c->leaveView(&view);
        c->leaveView(nullptr);
        c->finishStroke();
        c->detachTarget(nullptr);
        QVERIFY(!c->isBusy());
        QVERIFY(!c->isCanvasMode());
        QCOMPARE(c->getBrushParams(), before);
    }

    void viewRecords()
    {
        Controller c = make();
        QGraphicsView first;
        std::unique_ptr<QGraphicsView> second(new QGraphicsView);
        // Without a view there is nothing to tie a record to, so no handle is given.
        QCOMPARE(c->updateCanvas(nullptr, nullptr, QImage(), QRect(), true, true, 1.0f), nullptr);
        KvCanvasHandle *handle = c->updateCanvas(&first, nullptr, QImage(), QRect(), true, true, 1.0f);
        QVERIFY(handle != nullptr);
        // The view already has a record, so the same handle comes back although image, rectangle
        // and scale have changed.
        QCOMPARE(c->updateCanvas(&first, handle, QImage(8, 8, QImage::Format_ARGB32), QRect(0, 0, 8, 8), false,
                                 true, 2.0f),
                 handle);
        // A pointer the engine never handed out is never followed.
        auto *bogus = reinterpret_cast<KvCanvasHandle *>(quintptr(0x10));
        // The address is not a valid object, so reading through it would most likely crash.
        // Getting the first view's handle back shows that the lookup goes by view.
        QCOMPARE(c->updateCanvas(&first, bogus, QImage(), QRect(), true, true, 1.0f), handle);
        // Passing the first view's handle along with another view must not merge the two: the
        // second view gets its own.
        KvCanvasHandle *other = c->updateCanvas(second.get(), handle, QImage(), QRect(), true, true, 1.0f);
        QVERIFY(other != nullptr && other != handle);
        // Destroys the view without leaveView(). The record of the first view must survive that,
        // which the next line checks.
        second.reset();
        QCOMPARE(c->updateCanvas(&first, nullptr, QImage(), QRect(), true, true, 1.0f), handle);
        c->leaveView(&first);
        // After leaveView() the view can register again. Only non-null is required, because a new
        // record may or may not have the old address.
        QVERIFY(c->updateCanvas(&first, nullptr, QImage(), QRect(), true, true, 1.0f) != nullptr);
    }
};

VMC_TEST_CLASS(TestKvNoTarget)

#include "tst_kvnotarget.moc"
