/*
 * Drives the handles of a canvas object with hand-made mouse and key events and checks the
 * geometry, the feedback calls and the undo steps that follow. A drag is a press, two moves and a
 * release passed straight to the object's event handlers, with positions in scene coordinates. The
 * fixture's sink logs the calls made meanwhile, and feedbackTrail reduces that log to the order of
 * the drag notifications. Most tests share one 100 by 50 object at (100, 100), made in init and
 * released in cleanup before the fixture goes. Later tests cover reparenting, painting, exact
 * rounding and edits made without a mouse.
 */
#include "ObjectTestKind.h"
#include "TestMain.h"

#include "framework/framework.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QUndoStack>
#include <QtTest>

#include <cstring>
#include <random>

namespace {

using fwtest::TestShapeObject;

// Gives the event the button state its type implies. A move has no causing button but the left one
// is held; a release is caused by the left button, which is then no longer held. The event's type
// must therefore be set by its constructor beforehand.
void setUp(QGraphicsSceneMouseEvent &event, const QPointF &scenePos, const QPointF &downPos,
           Qt::KeyboardModifiers modifiers)
{
    const QEvent::Type type = event.type();
    event.setScenePos(scenePos);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setButtonDownScenePos(Qt::LeftButton, downPos);
    event.setModifiers(modifiers);
}

// The handler is called directly, so the scene neither picks the object nor makes it the mouse
// grabber. Finding the object under the pointer is checked separately, through contains.
void press(CBaseObject *obj, const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
    setUp(event, at, at, modifiers);
    obj->mousePressEvent(&event);
}

// Moves in `steps` equal steps from `from` to `to`.
void moveTo(CBaseObject *obj, const QPointF &from, const QPointF &to,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier, int steps = 2)
{
    // Each event carries a position measured from the start, not from the previous event. From
    // (130, 120) to (150, 150) the two moves are at (140, 135) and (150, 150), and each one is
    // expected to give one feedback call.
    for (int i = 1; i <= steps; ++i) {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
        setUp(event, from + (to - from) * i / steps, from, modifiers);
        obj->mouseMoveEvent(&event);
    }
}

// The target comes first and the start second, the reverse of moveTo. No modifier is passed, so
// the outcome of a Shift drag rests on the last move.
void release(CBaseObject *obj, const QPointF &at, const QPointF &from)
{
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseRelease);
    setUp(event, at, from, Qt::NoModifier);
    obj->mouseReleaseEvent(&event);
}

// The modifiers are held for the press and the moves. `from` has to lie on the handle or body
// meant, since the press is what decides the action.
void drag(CBaseObject *obj, const QPointF &from, const QPointF &to,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(obj, from, modifiers);
    moveTo(obj, from, to, modifiers);
    release(obj, to, from);
}

// The drag notifications in order: feedback calls, geometry notices, feedbackEnd.
QStringList feedbackTrail(const fwtest::CallLog &log)
{
    QStringList trail;
    for (const fwtest::RecordedCall &call : log.calls()) {
        // feedbackEnd does not end in "Feedback" with that spelling and order, so it is matched by
        // name. Notices with other codes are left out, which keeps the expected lists free of
        // selection and similar traffic.
        if (call.name.endsWith(QLatin1String("Feedback")) || call.name == QLatin1String("feedbackEnd"))
            trail.append(call.name);
        else if (call.name == QLatin1String("notify") && call.args.value(0).toInt() == NC_GEOMETRY_CHANGED)
            trail.append(QStringLiteral("geometry"));
    }
    return trail;
}

// The arguments of the last geometry notice (code, param, extra).
QVariantList lastGeometryNotice(const fwtest::CallLog &log)
{
    // Stays empty when no such notice was logged, so a comparison with an expected list then fails
    // instead of reading stale values.
    QVariantList found;
    for (const fwtest::RecordedCall &call : log.calls()) {
        if (call.name == QLatin1String("notify") && call.args.value(0).toInt() == NC_GEOMETRY_CHANGED)
            found = call.args;
    }
    return found;
}

// An absolute tolerance, which suits scene coordinates of a few hundred after a rotation. A NaN
// coordinate makes the comparison false, so it cannot pass as equal.
bool near(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6;
}

bool near(const QSizeF &a, const QSizeF &b)
{
    return qAbs(a.width() - b.width()) < 1e-6 && qAbs(a.height() - b.height()) < 1e-6;
}

// The bits of a point, for comparisons that allow no rounding at all.
QByteArray bits(const QPointF &p)
{
    const double both[2] = {p.x(), p.y()};
    QByteArray bytes(sizeof both, Qt::Uninitialized);
    std::memcpy(bytes.data(), both, sizeof both);
    return bytes;
}

// A turn about the rectangle's centre and a move of the centre to `centre`,
// made step by step on the item as the scene maps it: turned in place, the
// place kept, then moved.
void turnThenMove(QGraphicsItem &item, const QRectF &rect, double degrees, const QPointF &centre)
{
    const QPointF c = rect.center();
    // fmod keeps the sign and drops whole turns: -450 becomes -90 and 720 becomes 0.
    const double turned = std::fmod(degrees, 360.0);
    QPointF at = item.mapToParent(c);
    // An unchanged angle skips the whole correction. Running it anyway could add a rounding step
    // and alter the last bits, which the exact comparison would notice.
    if (item.rotation() != turned) {
        const QPointF before = at;
        item.setRotation(turned);
        at = item.mapToParent(c);
        // Rotating about an origin other than the rectangle's centre shifts that centre, and this
        // takes the shift back. The order of the sum and the difference matters, as regrouping
        // them can round differently.
        const QPointF moved = item.pos() + before - at;
        if (!(moved == item.pos())) {
            item.setPos(moved);
            // The centre is mapped again after the move, so the final step starts from the place
            // really reached and not from the one intended.
            at = item.mapToParent(c);
        }
    }
    item.setPos(item.pos() + centre - at);
}

} // namespace

// Handles of CBaseObject: which are offered and where, hit-test codes and
// cursors, and the drags (move, resize, rotate) with their feedback, undo and
// roll-back.
class ObjectHandlesTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The fixture comes before the object, so that the object's calls reach a fresh log and
        // undo stack. Tests below expect the undo count to start at zero.
        m_fixture = std::make_unique<fwtest::FrameworkFixture>();
        m_obj = new TestShapeObject;
        m_scene.addItem(m_obj);
        m_obj->setPos(QPointF(100, 100));
    }

    void cleanup()
    {
        // Reverse order of init: the object goes while the fixture it reports to still exists. The
        // scene is a member that lasts across tests, so nothing may be left in it.
        m_obj->Release();
        m_obj = nullptr;
        m_fixture.reset();
    }

    void hitTestCodes_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QPointF>("itemPos");
        QTest::addColumn<int>("code");

        // Positions are in item coordinates of the 100 by 50 rectangle. A corner belongs to both
        // the body and a handle, and these rows require the handle to win.
        QTest::newRow("top-left") << true << QPointF(0, 0) << int(CObjAction::ACT_RESIZE_TOP_LEFT);
        QTest::newRow("bottom-right") << true << QPointF(100, 50) << int(CObjAction::ACT_RESIZE_BOTTOM_RIGHT);
        QTest::newRow("top-right") << true << QPointF(100, 0) << int(CObjAction::ACT_RESIZE_TOP_RIGHT);
        QTest::newRow("bottom-left") << true << QPointF(0, 50) << int(CObjAction::ACT_RESIZE_BOTTOM_LEFT);
        QTest::newRow("top") << true << QPointF(50, 0) << int(CObjAction::ACT_RESIZE_TOP);
        QTest::newRow("bottom") << true << QPointF(50, 50) << int(CObjAction::ACT_RESIZE_BOTTOM);
        QTest::newRow("left") << true << QPointF(0, 25) << int(CObjAction::ACT_RESIZE_LEFT);
        QTest::newRow("right") << true << QPointF(100, 25) << int(CObjAction::ACT_RESIZE_RIGHT);
        // The rotation handle sits above the middle of the top edge, 24 units up.
        QTest::newRow("rotation") << true << QPointF(50, -24) << int(CObjAction::ACT_ROTATE);
        QTest::newRow("body") << true << QPointF(30, 20) << int(CObjAction::ACT_MOVE);
        // Five units off the corner on both axes still hits the handle; the next row, seven units
        // off, does not. Both points are outside the body, so a miss cannot turn into a move.
        QTest::newRow("within tolerance") << true << QPointF(105, 55) << int(CObjAction::ACT_RESIZE_BOTTOM_RIGHT);
        QTest::newRow("beyond tolerance") << true << QPointF(107, 57) << int(CObjAction::ACT_NONE);
        QTest::newRow("outside") << true << QPointF(300, 300) << int(CObjAction::ACT_NONE);
        QTest::newRow("unselected body") << false << QPointF(30, 20) << int(CObjAction::ACT_MOVE);
        // Three units off the corner is within reach of a selected object's handle, so this shows
        // that an object without selection offers its body alone.
        QTest::newRow("unselected corner") << false << QPointF(-3, -3) << int(CObjAction::ACT_NONE);
        QTest::newRow("unselected rotation") << false << QPointF(50, -24) << int(CObjAction::ACT_NONE);
    }

    void hitTestCodes()
    {
        QFETCH(bool, selected);
        QFETCH(QPointF, itemPos);
        QFETCH(int, code);
        m_obj->setSelected(selected);
        QCOMPARE(m_obj->HitTestHandle(itemPos), code);
        CObjAction::ACT_Def action = CObjAction::ACT_NONE;
        // Takes the same point in scene coordinates and has to agree with the item-coordinate
        // answer, both in the code and in whether anything was hit. ACT_NONE counts as 0 here.
        QCOMPARE(m_obj->CheckHitTestHandlers(m_obj->mapToScene(itemPos), action), code != 0);
        QCOMPARE(int(action), code);
        // The scene routes a press there to the object exactly when it has a handle or body there.
        QCOMPARE(m_obj->contains(itemPos), code != 0);
    }

    // The scene point must be mapped back through the rotation before the handles are compared.
    // (125, 175) lies 25 units below the unrotated object, so a test that ignored the angle would
    // find nothing there.
    void hitTestFollowsRotation()
    {
        m_obj->setSelected(true);
        m_obj->setRotate(90);
        // Rotated a quarter turn about its centre (150, 125), the bottom-right
        // corner (local 100, 50) sits at (125, 175).
        CObjAction::ACT_Def action = CObjAction::ACT_NONE;
        QVERIFY(m_obj->CheckHitTestHandlers(QPointF(125, 175), action));
        QCOMPARE(action, CObjAction::ACT_RESIZE_BOTTOM_RIGHT);
    }

    void offeredHandles_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QPointF>("itemPos");
        QTest::addColumn<int>("code");

        QTest::newRow("rotation disabled") << "disable rotate" << QPointF(50, -24) << int(CObjAction::ACT_NONE);
        // Probed three units outside the corner. On the corner itself the body lies underneath and
        // could answer with a move, which would blur what the row is about.
        QTest::newRow("corner disabled") << "disable corner" << QPointF(103, 53) << int(CObjAction::ACT_NONE);
        QTest::newRow("other corner kept") << "disable corner" << QPointF(0, 0) << int(CObjAction::ACT_RESIZE_TOP_LEFT);
        QTest::newRow("move disabled") << "disable move" << QPointF(30, 20) << int(CObjAction::ACT_NONE);
        QTest::newRow("locked body") << "lock" << QPointF(30, 20) << int(CObjAction::ACT_NONE);
        QTest::newRow("locked corner") << "lock" << QPointF(0, 0) << int(CObjAction::ACT_NONE);
        // Scaling needs a size to start from, so an object with no width or no height offers no
        // resize handle, even while selected.
        QTest::newRow("zero size corner") << "zero size" << QPointF(0, 0) << int(CObjAction::ACT_NONE);
        QTest::newRow("zero height corner") << "zero height" << QPointF(100, 0) << int(CObjAction::ACT_NONE);
        QTest::newRow("hidden handles") << "hide handles" << QPointF(-3, -3) << int(CObjAction::ACT_NONE);
        // Hiding the handles takes away the grips but leaves the body movable, unlike the lock,
        // which stops both.
        QTest::newRow("hidden handles body") << "hide handles" << QPointF(30, 20) << int(CObjAction::ACT_MOVE);
        QTest::newRow("creation drag") << "creation drag" << QPointF(30, 20) << int(CObjAction::ACT_NONE);
    }

    void offeredHandles()
    {
        QFETCH(QString, change);
        QFETCH(QPointF, itemPos);
        QFETCH(int, code);
        // Selected in each case, so a missing handle is due to the change under test and not to a
        // lacking selection.
        m_obj->setSelected(true);
        if (change == QLatin1String("disable rotate"))
            m_obj->setHandlesDisable(CObjAction::ACT_ROTATE, true);
        else if (change == QLatin1String("disable corner"))
            m_obj->setHandlesDisable(CObjAction::ACT_RESIZE_BOTTOM_RIGHT, true);
        else if (change == QLatin1String("disable move"))
            m_obj->setHandlesDisable(CObjAction::ACT_MOVE, true);
        else if (change == QLatin1String("lock"))
            m_obj->setLocked(true, false, false);
        else if (change == QLatin1String("zero size"))
            m_obj->setRect(QRectF());
        else if (change == QLatin1String("zero height"))
            m_obj->setRect(QRectF(0, 0, 100, 0));
        else if (change == QLatin1String("hide handles"))
            m_obj->setShowHandles(m_obj, false, true);
        else if (change == QLatin1String("creation drag")) {
            // After these two calls the selected object does not offer its body for moving,
            // although the point probed lies well inside it.
            m_obj->setData(kItemDataCreationDrag, false);
            m_obj->onCreateFinished(false);
        }
        QCOMPARE(m_obj->HitTestHandle(itemPos), code);
    }

    void cursors_data()
    {
        QTest::addColumn<QPointF>("itemPos");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<QString>("cursor");

        QTest::newRow("body") << QPointF(30, 20) << false << "moveshape";
        QTest::newRow("rotation") << QPointF(50, -24) << false << "rotate";
        // Opposite corners share a diagonal cursor, because dragging either one stretches along
        // the same line.
        QTest::newRow("top-left") << QPointF(0, 0) << false << "SizeFDiagCursor";
        QTest::newRow("bottom-right") << QPointF(100, 50) << false << "SizeFDiagCursor";
        QTest::newRow("top-right") << QPointF(100, 0) << false << "SizeBDiagCursor";
        QTest::newRow("bottom-left") << QPointF(0, 50) << false << "SizeBDiagCursor";
        QTest::newRow("top") << QPointF(50, 0) << false << "SizeVerCursor";
        QTest::newRow("bottom") << QPointF(50, 50) << false << "SizeVerCursor";
        QTest::newRow("left") << QPointF(0, 25) << false << "SizeHorCursor";
        QTest::newRow("right") << QPointF(100, 25) << false << "SizeHorCursor";
        // Stretch mode swaps the cursors of the horizontal and vertical edges; the corner row
        // below keeps its diagonal.
        QTest::newRow("top, stretch") << QPointF(50, 0) << true << "SizeHorCursor";
        QTest::newRow("left, stretch") << QPointF(0, 25) << true << "SizeVerCursor";
        QTest::newRow("corner, stretch") << QPointF(0, 0) << true << "SizeFDiagCursor";
        QTest::newRow("nothing") << QPointF(300, 300) << false << "";
    }

    void cursors()
    {
        QFETCH(QPointF, itemPos);
        QFETCH(bool, stretch);
        QFETCH(QString, cursor);
        m_obj->setSelected(true);
        m_obj->getObjectData()->stretchMode = stretch;
        // There are two overloads with the arguments in opposite order, and both must give the
        // same name. The second call holds Shift, which must not change the cursor.
        QCOMPARE(m_obj->getCurrentCursor(itemPos, Qt::NoModifier), cursor);
        QCOMPARE(m_obj->getCurrentCursor(Qt::ShiftModifier, itemPos), cursor);
    }

    void moveDrag()
    {
        // The object is not selected beforehand; the press has to do that. The pointer travels by
        // (20, 30), which takes the position from (100, 100) to (120, 130).
        drag(m_obj, QPointF(130, 120), QPointF(150, 150));
        QCOMPARE(m_obj->pos(), QPointF(120, 130));
        QVERIFY(m_obj->isSelected());
        QCOMPARE(m_obj->getCurrentAction(), int(CObjAction::ACT_NONE));
        const QString key = m_obj->getObjectKey();
        // One feedback call per move event, then a single geometry notice and the end. Listeners
        // thus see one final change, however many moves the drag had.
        QCOMPARE(feedbackTrail(m_fixture->sink.log),
                 (QStringList{"moveFeedback", "moveFeedback", "geometry", "feedbackEnd"}));
        QCOMPARE(m_fixture->sink.log.last("moveFeedback"), (QVariantList{int(CObjAction::ACT_MOVE), key}));
        // The last value is 1 after a move, while the resize test below expects 0 in the same
        // place.
        QCOMPARE(lastGeometryNotice(m_fixture->sink.log), (QVariantList{int(NC_GEOMETRY_CHANGED), 0, 1}));

        // One undo step, whichever way it is walked.
        CUndoRedo *undo = CUndoRedo::GetInstance();
        QCOMPARE(undo->count(), 1);
        undo->undo();
        QCOMPARE(m_obj->pos(), QPointF(100, 100));
        undo->redo();
        QCOMPARE(m_obj->pos(), QPointF(120, 130));
    }

    void clickWithoutMovingChangesNothing()
    {
        press(m_obj, QPointF(130, 120));
        // The move begins as soon as the button goes down, before the pointer has travelled at
        // all. The release therefore has to recognise that nothing changed and leave no undo step
        // and no end notice.
        QCOMPARE(m_obj->getCurrentAction(), int(CObjAction::ACT_MOVE));
        QVERIFY(m_obj->isSelected());
        release(m_obj, QPointF(130, 120), QPointF(130, 120));
        QCOMPARE(m_obj->pos(), QPointF(100, 100));
        QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
        QCOMPARE(m_fixture->sink.log.count("feedbackEnd"), 0);
    }

    void resizeDrag_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QRectF>("sceneRect");
        // Feedback reports the handle with RFH codes, a different set from the ACT codes used to
        // hit it, so each row lists both.
        QTest::addColumn<int>("feedback");

        // The object covers (100, 100) - (200, 150).
        QTest::newRow("bottom-right") << int(CObjAction::ACT_RESIZE_BOTTOM_RIGHT) << QPointF(20, 10) << false
                                      << QRectF(100, 100, 120, 60) << int(RFH_BOTTOM_RIGHT);
        QTest::newRow("top-left") << int(CObjAction::ACT_RESIZE_TOP_LEFT) << QPointF(20, 10) << false
                                  << QRectF(120, 110, 80, 40) << int(RFH_TOP_LEFT);
        QTest::newRow("top-right") << int(CObjAction::ACT_RESIZE_TOP_RIGHT) << QPointF(20, -10) << false
                                   << QRectF(100, 90, 120, 60) << int(RFH_TOP_RIGHT);
        QTest::newRow("bottom-left") << int(CObjAction::ACT_RESIZE_BOTTOM_LEFT) << QPointF(-20, 10) << false
                                     << QRectF(80, 100, 120, 60) << int(RFH_BOTTOM_LEFT);
        // An edge follows one axis only: the 30 units sideways are dropped, and the height grows
        // from 50 to 60 with the bottom kept at 150.
        QTest::newRow("top") << int(CObjAction::ACT_RESIZE_TOP) << QPointF(30, -10) << false
                             << QRectF(100, 90, 100, 60) << int(RFH_TOP);
        QTest::newRow("bottom") << int(CObjAction::ACT_RESIZE_BOTTOM) << QPointF(-5, 10) << false
                                << QRectF(100, 100, 100, 60) << int(RFH_BOTTOM);
        QTest::newRow("left") << int(CObjAction::ACT_RESIZE_LEFT) << QPointF(-20, 5) << false
                              << QRectF(80, 100, 120, 50) << int(RFH_LEFT);
        QTest::newRow("right") << int(CObjAction::ACT_RESIZE_RIGHT) << QPointF(20, 7) << false
                               << QRectF(100, 100, 120, 50) << int(RFH_RIGHT);
        // With Shift the larger growth decides. The width asks for 150/100 = 1.5 and the height
        // for 60/50 = 1.2, so both scale by 1.5 to 150 by 75.
        QTest::newRow("aspect, wider") << int(CObjAction::ACT_RESIZE_BOTTOM_RIGHT) << QPointF(50, 10) << true
                                       << QRectF(100, 100, 150, 75) << int(RFH_BOTTOM_RIGHT);
        // The bottom-right corner (200, 150) is the fixed point here. A size of 150 by 75 puts the
        // top-left corner at (50, 75), although the pointer did not move vertically.
        QTest::newRow("aspect, top-left") << int(CObjAction::ACT_RESIZE_TOP_LEFT) << QPointF(-50, 0) << true
                                          << QRectF(50, 75, 150, 75) << int(RFH_TOP_LEFT);
        QTest::newRow("aspect, taller") << int(CObjAction::ACT_RESIZE_BOTTOM_LEFT) << QPointF(0, 25) << true
                                        << QRectF(50, 100, 150, 75) << int(RFH_BOTTOM_LEFT);
        QTest::newRow("edge ignores aspect") << int(CObjAction::ACT_RESIZE_RIGHT) << QPointF(20, 0) << true
                                             << QRectF(100, 100, 120, 50) << int(RFH_RIGHT);
        // The pointer would ask for -50 by -50. The size stops at 1 by 1 at the fixed corner, so
        // the object neither turns inside out nor vanishes.
        QTest::newRow("crossing the anchor") << int(CObjAction::ACT_RESIZE_BOTTOM_RIGHT) << QPointF(-150, -100)
                                             << false << QRectF(100, 100, 1, 1) << int(RFH_BOTTOM_RIGHT);
        // The smallest size respects the 2:1 shape too: the height stops at 1 and the width at 2,
        // measured back from the fixed corner (200, 150).
        QTest::newRow("aspect crossing") << int(CObjAction::ACT_RESIZE_TOP_LEFT) << QPointF(300, 300) << true
                                         << QRectF(198, 149, 2, 1) << int(RFH_TOP_LEFT);
    }

    void resizeDrag()
    {
        QFETCH(int, handle);
        QFETCH(QPointF, delta);
        QFETCH(bool, shift);
        QFETCH(QRectF, sceneRect);
        QFETCH(int, feedback);
        m_obj->setSelected(true);
        const QPointF from = m_obj->mapToScene(ObjectHandlesTest::handlePoint(handle, m_obj->rect()));
        // Makes sure the press will take the handle the row is about, so that a wrong result below
        // comes from the resize and not from the hit test.
        QCOMPARE(m_obj->HitTestHandle(m_obj->mapFromScene(from)), handle);
        press(m_obj, from, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(m_obj->isActionResize());
        moveTo(m_obj, from, from + delta, shift ? Qt::ShiftModifier : Qt::NoModifier);
        release(m_obj, from + delta, from);

        // A resize from the top or left moves the item instead of giving its rectangle a negative
        // origin. Local coordinates keep starting at (0, 0).
        QCOMPARE(m_obj->rect().topLeft(), QPointF(0, 0));
        QVERIFY2(near(m_obj->sceneRect().topLeft(), sceneRect.topLeft()),
                 qPrintable(QStringLiteral("%1,%2").arg(m_obj->sceneRect().x()).arg(m_obj->sceneRect().y())));
        QVERIFY2(near(m_obj->sceneRect().size(), sceneRect.size()),
                 qPrintable(QStringLiteral("%1x%2").arg(m_obj->sceneRect().width()).arg(m_obj->sceneRect().height())));
        const QString key = m_obj->getObjectKey();
        QCOMPARE(feedbackTrail(m_fixture->sink.log),
                 (QStringList{"resizeFeedback", "resizeFeedback", "geometry", "feedbackEnd"}));
        QCOMPARE(m_fixture->sink.log.last("resizeFeedback"), (QVariantList{feedback, key}));
        QCOMPARE(lastGeometryNotice(m_fixture->sink.log), (QVariantList{int(NC_GEOMETRY_CHANGED), 0, 0}));

        // One undo has to restore both position and size, as a drag from the top or left changes
        // the two together.
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(m_obj->sceneRect(), QRectF(100, 100, 100, 50));
    }

    void resizingAGroupByItsHandleIsOneStepWithItsMembers()
    {
        // Works on a real document page instead of the shared scene, since grouping goes through
        // the page and the step lands on the page's own undo stack.
        IDocument *doc = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();
        auto *first = new TestShapeObject;
        auto *other = new TestShapeObject;
        QVERIFY(page->addObject(first, QPointF(100, 100), false, false));
        QVERIFY(page->addObject(other, QPointF(200, 150), false, false));
        CKVRootObject *group = page->createGroup(nullptr, nullptr, QStringLiteral("g"));
        QVERIFY(page->moveObjectsInStack(group, nullptr, {first, other}, false, QString(), false));
        // The page hands back the group as a CKVRootObject, while the mouse helpers need the
        // CBaseObject interface.
        auto *item = dynamic_cast<CBaseObject *>(group);
        QVERIFY(item && group->canDo(CD_RESIZE));
        item->setSelected(true);
        const QRectF box = item->mapRectToScene(group->getClientRect());
        // The box is the union of the members: (100, 100) to (200, 150) and (200, 150) to (300,
        // 200).
        QCOMPARE(box, QRectF(100, 100, 200, 100));
        press(item, box.bottomRight());
        QVERIFY(item->isActionResize());
        moveTo(item, box.bottomRight(), box.bottomRight() + QPointF(200, 100));
        release(item, box.bottomRight() + QPointF(200, 100), box.bottomRight());
        // The drag doubles the box to 400 by 200. Sizes double, and so do offsets from the fixed
        // corner: the second member's offset of (100, 50) becomes (200, 100), which puts it at
        // (300, 200).
        QCOMPARE(first->sceneRect(), QRectF(100, 100, 200, 100));
        QCOMPARE(other->sceneRect(), QRectF(300, 200, 200, 100));
        page->undoStack()->undo();
        QCOMPARE(first->sceneRect(), QRectF(100, 100, 100, 50));
        QCOMPARE(other->sceneRect(), QRectF(200, 150, 100, 50));
    }

    // The rotation pivots on the centre, and the centre moves when the size grows, so the position
    // must be corrected for the opposite corner to stay put. On an unrotated object this would go
    // unnoticed.
    void resizeKeepsTheAnchorOfARotatedObject()
    {
        m_obj->setSelected(true);
        m_obj->setRotate(90);
        const QPointF anchor = m_obj->mapToScene(QPointF(0, 0));
        // The corner lies at (-50, -25) from the centre (150, 125). A quarter turn makes that (25,
        // -50), hence (175, 75).
        QVERIFY(near(anchor, QPointF(175, 75)));
        // Down the screen is along the object's width after a quarter turn.
        drag(m_obj, QPointF(125, 175), QPointF(125, 195));
        QVERIFY(near(m_obj->rect().size(), QSizeF(120, 50)));
        QVERIFY(near(m_obj->mapToScene(QPointF(0, 0)), anchor));
        QCOMPARE(m_obj->getRotate(), 90.0);
    }

    void resizeWithoutAKnownSizeDoesNothing()
    {
        m_obj->setRect(QRectF(0, 0, 100, 0));
        m_obj->setSelected(true);
        // Starts where the right-hand corners of a flat object coincide. With a height of 0 there
        // is no scale factor to work from, so neither size nor position may change.
        drag(m_obj, QPointF(200, 100), QPointF(240, 130));
        QCOMPARE(m_obj->rect(), QRectF(0, 0, 100, 0));
        QCOMPARE(m_obj->pos(), QPointF(100, 100));
        QCOMPARE(m_fixture->sink.log.count("resizeFeedback"), 0);

        m_obj->setRect(QRectF());
        m_obj->setSize(QSizeF(0, 30), false, false);
        // A size with a zero or NaN part is refused as a whole: the usable height of 30 is not
        // taken over by itself.
        m_obj->setSize(QSizeF(qQNaN(), 30), false, false);
        QCOMPARE(m_obj->getSize(), QSizeF(0, 0));
    }

    void rotateDrag_data()
    {
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<double>("rotation");

        // The centre is (150, 125); the rotation handle starts straight above it.
        QTest::newRow("quarter turn") << QPointF(199, 125) << false << 90.0;
        // The first of the two moves lands at (150, 125), the centre itself, where the pointer
        // gives no direction. The drag must still finish at 180 degrees.
        QTest::newRow("half turn") << QPointF(150, 174) << false << 180.0;
        // A turn to the left is reported as 270 and not as -90.
        QTest::newRow("back a quarter") << QPointF(101, 125) << false << 270.0;
        // The pointer is about 37 degrees below the horizontal on the right, which is 127 degrees
        // from straight up. Shift snaps that to 120.
        QTest::newRow("snapped") << QPointF(150 + 39.13, 125 + 29.49) << true << 120.0;
    }

    void rotateDrag()
    {
        QFETCH(QPointF, to);
        QFETCH(bool, shift);
        QFETCH(double, rotation);
        m_obj->setSelected(true);
        // The handle is 24 units above the top edge at y = 100, and so 49 units above the centre.
        // The targets in the data lie at that same distance.
        const QPointF from(150, 76);
        QCOMPARE(m_obj->HitTestHandle(m_obj->mapFromScene(from)), int(CObjAction::ACT_ROTATE));
        drag(m_obj, from, to, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(qAbs(m_obj->getRotate() - rotation) < 1e-6);
        // It turns about its centre.
        QVERIFY(near(m_obj->mapToScene(m_obj->rect().center()), QPointF(150, 125)));
        QCOMPARE(feedbackTrail(m_fixture->sink.log),
                 (QStringList{"rotateFeedback", "rotateFeedback", "geometry", "feedbackEnd"}));
        // Feedback carries whole degrees, while the object keeps the unrounded angle checked
        // above.
        QCOMPARE(m_fixture->sink.log.last("rotateFeedback"),
                 (QVariantList{qRound(rotation), m_obj->getObjectKey()}));
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(m_obj->getRotate(), 0.0);
    }

    void escapeRollsTheDragBack()
    {
        m_obj->setSelected(true);
        const QPointF from(200, 150);
        press(m_obj, from);
        moveTo(m_obj, from, QPointF(260, 190));
        // Confirms that the resize is under way, so that the unchanged rectangle after Escape
        // really comes from a roll-back.
        QVERIFY(m_obj->rect().width() > 100);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        m_obj->keyPressEvent(&escape);
        // The accepted event tells Qt that the key was used up by the drag and need not be passed
        // on.
        QVERIFY(escape.isAccepted());
        QCOMPARE(m_obj->rect(), QRectF(0, 0, 100, 50));
        QCOMPARE(m_obj->pos(), QPointF(100, 100));
        QCOMPARE(m_obj->getCurrentAction(), int(CObjAction::ACT_NONE));
        // A cancelled drag still has to send its end notice, or listeners would keep showing the
        // feedback. No undo step is expected, since the geometry is back where it began.
        QCOMPARE(m_fixture->sink.log.count("feedbackEnd"), 1);
        // The release that follows finds no drag.
        release(m_obj, QPointF(260, 190), from);
        QCOMPARE(m_obj->rect(), QRectF(0, 0, 100, 50));
        QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
    }

    void theSelectionMovesTogether()
    {
        auto *other = new TestShapeObject;
        m_scene.addItem(other);
        other->setPos(QPointF(400, 400));
        auto *locked = new TestShapeObject;
        m_scene.addItem(locked);
        locked->setPos(QPointF(600, 600));
        locked->setLocked(true, false, false);
        m_obj->setSelected(true);
        other->setSelected(true);
        // A locked object can be part of the selection but must not travel with it. The drag still
        // moves the others by (10, -20).
        locked->setSelected(true);

        drag(m_obj, QPointF(130, 120), QPointF(140, 100));
        QCOMPARE(m_obj->pos(), QPointF(110, 80));
        QCOMPARE(other->pos(), QPointF(410, 380));
        QCOMPARE(locked->pos(), QPointF(600, 600));
        // However many objects moved, the drag is one undo step, and undoing it brings them all
        // back at once.
        QCOMPARE(CUndoRedo::GetInstance()->count(), 1);
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(m_obj->pos(), QPointF(100, 100));
        QCOMPARE(other->pos(), QPointF(400, 400));
        // The extra objects are given up here because cleanup knows only m_obj, and the scene is
        // used again by the next test.
        other->Release();
        locked->Release();
    }

    void lockedObjectsStayPut()
    {
        m_obj->setLocked(true, false, false);
        // Starts on the body, where an unlocked object would begin a move. No feedback may be sent
        // either, as nothing follows the pointer.
        drag(m_obj, QPointF(130, 120), QPointF(170, 170));
        QCOMPARE(m_obj->pos(), QPointF(100, 100));
        QCOMPARE(m_fixture->sink.log.count("moveFeedback"), 0);
    }

    void reparentingWithoutAPage()
    {
        auto *group = new TestShapeObject;
        m_scene.addItem(group);
        group->setPos(QPointF(50, 50));
        // Without a page the object changes parent where it stands.
        const QPointF place = m_obj->scenePos();
        // Joining a parent at (50, 50) turns the position (100, 100) into (50, 50) relative to it,
        // so the place in the scene stays the same.
        m_obj->setParentObject(group, false);
        QCOMPARE(m_obj->parentObject(), static_cast<CKVRootObject *>(group));
        QCOMPARE(m_obj->scenePos(), place);
        // The object is already inside the group, so this would close a ring of parents. The
        // request is refused and the group stays at the top.
        group->setParentObject(m_obj, false);
        QVERIFY(group->parentObject() == nullptr);
        // Detached before the group is released, because a QGraphicsItem takes its children along
        // when it is destroyed.
        m_obj->setParentObject(nullptr, false);
        QVERIFY(m_obj->parentObject() == nullptr);
        QCOMPARE(m_obj->scenePos(), place);
        group->Release();
    }

    // What the item answers to each change lets the scene do as asked: it
    // joins another scene and leaves it, takes its place, layer, flags and
    // selection, and the handles widen its bounds while selected.
    void changesTakeEffect()
    {
        QGraphicsScene other;
        // Adding an item to a second scene takes it out of the first, which the next two checks
        // confirm. It has to leave this local scene again before the function ends, since a scene
        // deletes the items it still holds.
        other.addItem(m_obj);
        QCOMPARE(m_obj->scene(), &other);
        QVERIFY(m_scene.items().isEmpty());
        other.removeItem(m_obj);
        QVERIFY(m_obj->scene() == nullptr);
        m_scene.addItem(m_obj);
        QCOMPARE(m_obj->scene(), &m_scene);
        auto *holder = m_scene.addRect(QRectF(0, 0, 10, 10));
        m_obj->setParentItem(holder);
        QCOMPARE(m_obj->parentItem(), holder);
        // Losing its parent leaves an item in the scene as a top-level one, so it need not be
        // added again. It must also happen before the holder is deleted, or the object would be
        // deleted with it.
        m_obj->setParentItem(nullptr);
        QVERIFY(m_obj->parentItem() == nullptr);
        QCOMPARE(m_obj->scene(), &m_scene);
        QVERIFY(holder->childItems().isEmpty());
        delete holder;
        m_obj->setPos(QPointF(30, 40));
        QCOMPARE(m_obj->pos(), QPointF(30, 40));
        m_obj->setZValue(7);
        QCOMPARE(m_obj->zValue(), 7.0);
        m_obj->setFlag(QGraphicsItem::ItemIsSelectable, true);
        QVERIFY(m_obj->flags() & QGraphicsItem::ItemIsSelectable);
        // Taken while unselected, so it holds no room for handles. Selecting may only widen it,
        // and deselecting has to give back exactly this rectangle.
        const QRectF plain = m_obj->boundingRect();
        m_obj->setSelected(true);
        QVERIFY(m_obj->isSelected());
        QVERIFY(m_obj->boundingRect().contains(plain));
        m_obj->setSelected(false);
        QVERIFY(!m_obj->isSelected());
        QCOMPARE(m_obj->boundingRect(), plain);
    }

    void painting_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("mirror");

        QTest::newRow("plain") << false << false;
        QTest::newRow("selected") << true << false;
        QTest::newRow("mirrored") << false << true;
    }

    void painting()
    {
        QFETCH(bool, selected);
        QFETCH(bool, mirror);
        m_obj->setSelected(selected);
        m_obj->setMirror(mirror, false);
        QImage canvas(200, 140, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            // Moves the item's origin away from the canvas corner, so that the rotation handle at
            // y = -24 falls on canvas row 36 instead of being cut off.
            painter.translate(50, 60);
            QStyleOptionGraphicsItem option;
            m_obj->paint(&painter, &option, nullptr);
        }
        // Content through OnQPainterDraw: red left, blue right (swapped when mirrored).
        const QColor left = canvas.pixelColor(50 + 20, 60 + 25);
        const QColor right = canvas.pixelColor(50 + 80, 60 + 25);
        QCOMPARE(left, mirror ? QColor(Qt::blue) : QColor(Qt::red));
        QCOMPARE(right, mirror ? QColor(Qt::red) : QColor(Qt::blue));
        // The rotation handle above the top edge shows only while selected.
        QCOMPARE(canvas.pixelColor(50 + 50, 60 - 24).alpha() > 0, selected);
        // The bounds must take in the handle while it is drawn, or the scene would not repaint
        // that area; without selection they leave it out.
        QCOMPARE(m_obj->boundingRect().contains(QPointF(50, -24)), selected);
    }

    void rendersOfTheObject()
    {
        const QImage image = m_obj->getImage();
        QCOMPARE(image.size(), QSize(100, 50));
        QCOMPARE(image.pixelColor(10, 10), QColor(Qt::red));
        QImage preview;
        QVERIFY(m_obj->getPreviewImage(preview, 50, 50, true, 0));
        // Fitted into 50 by 50 with the 2:1 shape kept, so the height comes out as 25.
        QCOMPARE(preview.size(), QSize(50, 25));
        QImage cache;
        // Asks for the right half of the object at twice its size, which gives 100 by 100 pixels.
        // Pixel (50, 50) of that is local point (75, 25), on the blue side.
        QVERIFY(m_obj->getImageCache(cache, QRectF(50, 0, 50, 50), 0, 2.0));
        QCOMPARE(cache.size(), QSize(100, 100));
        QCOMPARE(cache.pixelColor(50, 50), QColor(Qt::blue));
        // The image still holds the previous render at this point. A scale that is not a number
        // must fail and also clear it, so that no caller goes on with an old picture.
        QVERIFY(!m_obj->getImageCache(cache, QRectF(0, 0, 10, 10), 0, qQNaN()));
        QVERIFY(cache.isNull());
    }

    // Turns and moves of the centre land on the very numbers of turning the
    // object in place and then moving it, at any angle, the same one included.
    void centredTurnsLandExactly()
    {
        TestShapeObject obj;
        obj.setCenterPos(QPointF(50, 25), obj.getSize(), 0, false); // the origin goes to the centre
        // A plain Qt item given the same rectangle, origin and position serves as the reference.
        // turnThenMove applies the steps to it with Qt's own mapping.
        QGraphicsRectItem twin(obj.rect());
        twin.setTransformOriginPoint(obj.transformOriginPoint());
        twin.setPos(obj.pos());
        // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
        // Neither item is reset between rounds, so each round starts from the position the last
        // one rounded to.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> coordinate(-400, 400), degrees(-720, 720);
        for (int i = 0; i < 4000; ++i) {
            const QPointF centre(coordinate(random), coordinate(random));
            double angle = degrees(random);
            // Mixes in exact multiples of 90 from 0 to 630, which covers right angles and more
            // than a full turn.
            if (i % 5 == 0)
                angle = 90.0 * (i % 8);
            // Repeats the current angle and so takes the branch that moves without turning. It
            // comes second and therefore wins when a round is divisible by both 5 and 7.
            if (i % 7 == 0)
                angle = obj.getRotate();
            obj.setCenterPos(centre, obj.getSize(), angle, false);
            turnThenMove(twin, obj.rect(), angle, centre);
            QCOMPARE(bits(obj.pos()), bits(twin.pos()));
            QCOMPARE(obj.getRotate(), twin.rotation());
        }
    }

    // An edit asked with undo is one step that undo takes back to the record
    // before it; without undo (a program's moves) it records nothing.
    void editsRecordAStepOnlyWithUndo_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("undo");
        // Each kind of edit gets a row with undo and one without. An edit added here also needs a
        // branch in the test, whose final else takes the flip.
        for (const char *edit : {"centre", "translate", "position", "turn", "mirror", "flip"}) {
            QTest::newRow(qPrintable(QString::fromLatin1(edit) + QLatin1String(", with undo"))) << edit << true;
            QTest::newRow(qPrintable(QString::fromLatin1(edit) + QLatin1String(", without"))) << edit << false;
        }
    }

    void editsRecordAStepOnlyWithUndo()
    {
        QFETCH(QString, edit);
        QFETCH(bool, undo);
        // The saved bytes stand for the whole state, so a property that undo forgets shows up
        // without being named. The stream version is fixed to keep the format the same. A failed
        // save gives an empty array, and two of those fail the check that the edit changed
        // something.
        const auto record = [this] {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            return m_obj->save(out) ? bytes : QByteArray();
        };
        const QByteArray before = record();
        const int steps = CUndoRedo::GetInstance()->count();
        // This call changes place, size and angle together and must still count as one step.
        if (edit == QLatin1String("centre"))
            m_obj->setCenterPos(QPointF(240, 180), QSizeF(60, 30), 40, undo);
        else if (edit == QLatin1String("translate"))
            m_obj->translate(QPointF(15, -4), undo);
        else if (edit == QLatin1String("position"))
            m_obj->setPos(QPointF(7, 9), undo);
        else if (edit == QLatin1String("turn"))
            m_obj->setRotate(25, QPointF(), undo);
        else if (edit == QLatin1String("mirror"))
            m_obj->setMirror(true, undo);
        else
            m_obj->setFlip(true, undo);
        const QByteArray after = record();
        QVERIFY(after != before);
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + (undo ? 1 : 0));
        // Without a recorded step there is nothing to take back, and an undo here would prove
        // nothing about this edit.
        if (!undo)
            return;
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(record(), before);
        CUndoRedo::GetInstance()->redo();
        QCOMPARE(record(), after);
    }

    void programmaticGeometry()
    {
        // The centre, not the top-left corner, is placed at the given point. The size changes in
        // the same call, so the position has to be worked out from the new size.
        m_obj->setCenterPos(QPointF(300, 300), QSizeF(40, 20), 30, true);
        QVERIFY(near(m_obj->mapToScene(m_obj->rect().center()), QPointF(300, 300)));
        QCOMPARE(m_obj->getSize(), QSizeF(40, 20));
        QCOMPARE(m_obj->getRotate(), 30.0);
        QCOMPARE(CUndoRedo::GetInstance()->count(), 1);
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(m_obj->sceneRect(), QRectF(100, 100, 100, 50));

        // A pivot other than the centre stays where it is.
        const QPointF corner = m_obj->mapToScene(QPointF(100, 50));
        // The pivot is given in item coordinates and setRotate takes the resulting angle, here 30
        // degrees.
        m_obj->setRotate(30, QPointF(100, 50), false);
        QVERIFY(near(m_obj->mapToScene(QPointF(100, 50)), corner));
        const QPointF topLeft = m_obj->mapToScene(QPointF(0, 0));
        // rotateObj adds to the current angle: 30 + 15 = 45 here, and the next call brings it to
        // 90. With false it turns about the local origin, and with true about the centre, as the
        // points compared show.
        m_obj->rotateObj(15, false);
        QVERIFY(near(m_obj->mapToScene(QPointF(0, 0)), topLeft));
        const QPointF centre = m_obj->mapToScene(m_obj->rect().center());
        m_obj->rotateObj(45, true);
        QCOMPARE(m_obj->getRotate(), 90.0);
        QVERIFY(near(m_obj->mapToScene(m_obj->rect().center()), centre));
        // An infinite angle is ignored and the last valid one stays.
        m_obj->setRotate(qInf());
        QCOMPARE(m_obj->getRotate(), 90.0);

        QByteArray bytes;
        QDataStream query(&bytes, QIODevice::WriteOnly);
        // The answer travels through the same stream argument that is passed in: the object writes
        // a map into the byte array, and a second stream reads it back.
        QVERIFY(m_obj->GetAttribute(ATTR_GEOMETRY_MAP, query));
        QDataStream answer(bytes);
        QVariantMap geometry;
        answer >> geometry;
        // The map reports the unrotated width. At 90 degrees the object covers just 50 units
        // across in the scene.
        QCOMPARE(geometry.value("width").toDouble(), 100.0);
        QCOMPARE(geometry.value("angle").toDouble(), 90.0);
    }

private:
    // Gives the handle's place in item coordinates, so that callers map it to the scene together
    // with any rotation. The right edge is the default branch, so a code that is not a resize
    // handle would also end up there.
    static QPointF handlePoint(int handle, const QRectF &r)
    {
        switch (handle) {
        case CObjAction::ACT_RESIZE_TOP_LEFT:
            return r.topLeft();
        case CObjAction::ACT_RESIZE_BOTTOM_RIGHT:
            return r.bottomRight();
        case CObjAction::ACT_RESIZE_TOP_RIGHT:
            return r.topRight();
        case CObjAction::ACT_RESIZE_BOTTOM_LEFT:
            return r.bottomLeft();
        case CObjAction::ACT_RESIZE_TOP:
            return QPointF(r.center().x(), r.top());
        case CObjAction::ACT_RESIZE_BOTTOM:
            return QPointF(r.center().x(), r.bottom());
        case CObjAction::ACT_RESIZE_LEFT:
            return QPointF(r.left(), r.center().y());
        default:
            return QPointF(r.right(), r.center().y());
        }
    }

    std::unique_ptr<fwtest::FrameworkFixture> m_fixture;
    // Shared by all the tests of the class, unlike the fixture and the object, which are made anew
    // for each one.
    QGraphicsScene m_scene;
    TestShapeObject *m_obj = nullptr;
};

VMC_TEST_CLASS(ObjectHandlesTest)
#include "tst_object_handles.moc"
