/*
 * Exercises the vector shape object from outside, through the page, the byte streams it accepts
 * and its mouse and pen handlers. Each test builds its own fixture, which resets shared defaults
 * and opens a page, then makes a shape through createObject_math and adds it there. One group of
 * tests checks the geometry, attributes and saved records of shapes. The other drives pen
 * sessions, which begin when the active action is set and can end by a key, by closing the path or
 * by action 0, and compares the path text and the undo index.
 */
#include "TestMain.h"

#include "ObjectTestKind.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/ObjectTypes.h"
#include "framework/PageBgProp.h"
#include "framework/UndoRedo.h"
#include "kvobjects/VectorShapeObject.h"
#include "kvobjects/kvobjects.h"

#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QtTest>

namespace {

// Declared ahead because the fixture's constructor calls it before the definition appears.
template<typename T>
void setDefault(int id, const T &value);

// Must be built before a test creates its shapes: the constructor sets the defaults that a new
// shape picks up and installs the callbacks that make math objects.
class VectorFixture : public fwtest::FrameworkFixture
{
public:
    VectorFixture()
    {
        // The per-kind defaults are process-wide: every test starts from the same ones.
        setDefault(5002, qint32(0));
        setDefault(5006, QColor(Qt::red));
        setDefault(5007, qint32(1));
        setDefault(5008, qint32(0));
        setDefault(5009, qint32(0));
        // Types other than OT_MATH get nullptr. The kind arrives unsigned and is cast back to int,
        // so a kind of -1 comes out as -1 again.
        callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *) -> CKVRootObject * {
            return type == OT_MATH ? createObject_math(0, int(kind), isNew) : nullptr;
        };
        // An object read from a stream is made with isNew false, since its contents come from the
        // record and not from a drawing gesture.
        callback.streamCreator = [](int type, unsigned kind, IKvPage *) -> CKVRootObject * {
            return type == OT_MATH ? createObject_math(0, int(kind), false) : nullptr;
        };
        page = GetFramework()->newDocument(0, QString())->getPage(0);
    }
    IKvPage *page = nullptr;
};

// Writes the value to bytes and hands over a second stream that reads them, because the setter
// takes a QDataStream. T decides what is written, so callers spell out qint32 or QColor instead of
// passing a bare enum such as Qt::red.
template<typename T>
void setDefault(int id, const T &value)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << value;
    }
    QDataStream in(bytes);
    // QVERIFY returns from this helper alone: a refused default marks the test as failed, but the
    // caller carries on with its next line.
    QVERIFY(math_SetDefaultSpecialProperty(id, in));
}

// Starts or ends a session on the object. These tests use 4 to draw anchors with the pen, 2 to
// edit the nodes of a drawn path and 0 to finish.
void setAction(CKVRootObject *obj, qint32 action)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << action;
    }
    QDataStream in(bytes);
    obj->SetAttribute(ATTR_ACTIVE_ACTION, in, false);
}

// Sends a key or command number and answers whether the object handled it. The tests pass Qt keys
// to end a session, 19 and 20 to step back and forward inside one, and 43 to delete the selected
// anchor.
bool command(CKVRootObject *obj, qint32 code)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << code;
    }
    QDataStream in(bytes);
    return obj->SetAttribute(ATTR_EDIT_COMMAND, in, true);
}

// Calls the handlers directly, without the scene's event delivery. The position is in item
// coordinates and the scene position is derived from it, so the object must already be placed. A
// type that is neither press nor move goes to the release handler.
void mouse(CVectorShapeObject *obj, QEvent::Type type, const QPointF &itemPos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    // Qt reports the buttons still held after the event, so a release of the one button carries
    // none.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setPos(itemPos);
    event.setScenePos(obj->mapToScene(itemPos));
    if (type == QEvent::GraphicsSceneMousePress)
        obj->mousePressEvent(&event);
    else if (type == QEvent::GraphicsSceneMouseMove)
        obj->mouseMoveEvent(&event);
    else
        obj->mouseReleaseEvent(&event);
}

// A shape of the given kind drawn by a creation drag over 100 x 60.
CVectorShapeObject *drawShape(IKvPage *page, int kind)
{
    // The kind travels through default 5002, because the object is created with kind -1 and then
    // takes its kind from there. Setting it after the creation would come too late for this shape.
    setDefault(5002, qint32(kind));
    auto *obj = dynamic_cast<CVectorShapeObject *>(createObject_math(0, -1, true));
    // Gives nullptr when the object is of another class or the page refuses it.
    if (!obj || !page->addObject(obj, QPointF(20, 30), false, false))
        return nullptr;
    // The points are in item coordinates. Starting at (0, 0) leaves the object at its (20, 30) on
    // the page, and ending at (100, 60) makes its size 100 x 60.
    mouse(obj, QEvent::GraphicsSceneMousePress, QPointF(0, 0));
    mouse(obj, QEvent::GraphicsSceneMouseMove, QPointF(50, 30));
    mouse(obj, QEvent::GraphicsSceneMouseMove, QPointF(100, 60));
    mouse(obj, QEvent::GraphicsSceneMouseRelease, QPointF(100, 60));
    return obj;
}

// Counts corners, not path elements. A closed outline repeats its start, so a rectangle's polygon
// has five points and counts as 4. Points that agree within 1e-6 in both coordinates are one.
// Curves are flattened into many points here, so the count says nothing about them and their rows
// use -1.
int distinctVertices(const QPainterPath &path)
{
    QVector<QPointF> seen;
    for (const QPolygonF &polygon : path.toSubpathPolygons()) {
        for (const QPointF &p : polygon) {
            bool known = false;
            for (const QPointF &q : qAsConst(seen))
                known = known || (qAbs(p.x() - q.x()) < 1e-6 && qAbs(p.y() - q.y()) < 1e-6);
            if (!known)
                seen << p;
        }
    }
    return seen.size();
}

// The tolerance of 0.01 covers the rounding of the seven-digit constants in the table: 100 *
// 0.9510565 is 95.10565, and the digits cut off are far below it.
bool near(const QRectF &a, const QRectF &b)
{
    const double e = 1e-2;
    return qAbs(a.left() - b.left()) < e && qAbs(a.top() - b.top()) < e && qAbs(a.width() - b.width()) < e
           && qAbs(a.height() - b.height()) < e;
}

} // namespace

class TestVectorShape : public QObject
{
    Q_OBJECT

private slots:
    void kindsInBox_data();
    void kindsInBox();
    void defaultsGivePenAndFill();
    void polygonProperty_data();
    void polygonProperty();
    void fillDataApplies();
    void recordRoundTrip();
    void penGestures_data();
    void penGestures();
    void nodeDragIsOneStep();
    void sessionUndoStaysInside();
    void nodeEditorAddsAndDeletesAnchors();
};

// Each row draws one kind in the same 100 x 60 box, whose inscribed ellipse has its centre at (50,
// 30) and radii 50 and 30. Most expected rectangles follow from that ellipse or from the box
// itself.
void TestVectorShape::kindsInBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRectF>("bounds");   // empty: curves, only checked to lie in the box
    QTest::addColumn<int>("vertices");    // -1: curves
    const QRectF box(0, 0, 100, 60);
    QTest::newRow("rectangle") << 0 << box << 4;
    QTest::newRow("parallelogram") << 1 << box << 4;
    QTest::newRow("trapezoid") << 2 << box << 4;
    QTest::newRow("oval") << 3 << box << -1;
    QTest::newRow("pie 270") << 4 << box << -1;
    // Half of the inscribed ellipse. Since y grows downwards, the rectangle from y 30 to 60 is its
    // lower half.
    QTest::newRow("bow 180") << 5 << QRectF(0, 30, 100, 30) << -1;
    QTest::newRow("arc 180") << 6 << QRectF(0, 30, 100, 30) << -1;
    QTest::newRow("pencil") << 7 << QRectF() << -1;
    QTest::newRow("line") << 8 << box << 2;
    // Both sides are 100 long and start at the corner (0, 60). The slanted one rises by 100 *
    // 0.7071 = 70.71 and so ends at y = -10.71, above the box that was dragged.
    QTest::newRow("angle 45") << 9 << QRectF(0, 60 - 100 * M_SQRT1_2, 100, 100 * M_SQRT1_2) << -1;
    QTest::newRow("triangle") << 10 << box << 3;
    // Five points on the inscribed ellipse, the first at the top. The widest pair lies at cos 18°
    // = 0.951 of the radius, so left is 2.45 and the width 95.11. The lowest pair lies at cos 36°
    // = 0.809, which ends the shape at y = 54.27 and not at 60.
    QTest::newRow("pentagon") << 11 << QRectF(50 - 50 * 0.9510565, 0, 100 * 0.9510565, 30 + 30 * 0.8090170) << 5;
    // One point at the top and one at the bottom use the full height of 60. The side points lie at
    // cos 30° = 0.866 of the radius, giving left 6.70 and width 86.60.
    QTest::newRow("hexagon") << 12 << QRectF(50 - 50 * 0.8660254, 0, 100 * 0.8660254, 60) << 6;
    // The outer points are those of the pentagon, hence the same rectangle. Five inner points
    // between them bring the corners to 10.
    QTest::newRow("star") << 13 << QRectF(50 - 50 * 0.9510565, 0, 100 * 0.9510565, 30 + 30 * 0.8090170) << 10;
    QTest::newRow("arrow") << 14 << box << 7;
    QTest::newRow("two-way arrow") << 15 << box << 10;
    QTest::newRow("spiral") << 16 << box << 145;
    QTest::newRow("diamond (extra kind)") << 23 << box << 4;
    QTest::newRow("cross (extra kind)") << 24 << box << 12;
}

void TestVectorShape::kindsInBox()
{
    QFETCH(int, kind);
    QFETCH(QRectF, bounds);
    QFETCH(int, vertices);
    VectorFixture fixture;
    // Cleared after the fixture is built, so the count below covers just this one drag.
    fixture.sink.log.clear();
    CVectorShapeObject *obj = drawShape(fixture.page, kind);
    QVERIFY(obj);
    QVERIFY(obj->isCreateFinished());
    // The window hears that the drag made a shape, so a shape drawn under the
    // select tool gives the next click back to selecting.
    QCOMPARE(fixture.sink.log.count(QStringLiteral("shapeCreated")), 1);
    QCOMPARE(obj->shapeKind(), kind);
    QCOMPARE(obj->getPos(), QPointF(20, 30));
    // The size is that of the drag, even for kinds whose outline is smaller, such as the half
    // ellipse that is 30 high.
    QCOMPARE(obj->getSize(), QSizeF(100, 60));
    const QPainterPath path = obj->itemPath();
    const QRectF got = path.boundingRect();
    // A null rectangle in the row asks for containment alone. The box is widened by 1e-6 so that
    // rounding on an edge does not fail it.
    if (bounds.isNull())
        QVERIFY(QRectF(0, 0, 100, 60).adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(got));
    else
        QVERIFY2(near(got, bounds), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    if (vertices >= 0)
        QCOMPARE(distinctVertices(path), vertices);
}

void TestVectorShape::defaultsGivePenAndFill()
{
    // The values set below differ from those the fixture put in place (red, 1, 0, no fill), so a
    // shape that ignored them would fail the comparisons.
    VectorFixture fixture;
    setDefault(5006, QColor(Qt::blue));
    setDefault(5007, qint32(4));
    setDefault(5008, qint32(1));
    setDefault(5009, qint32(1));
    setDefault(5010, QColor(Qt::yellow));
    CVectorShapeObject *obj = drawShape(fixture.page, 0);
    QVERIFY(obj);
    QVariantMap attributes;
    QVERIFY(obj->getAllAttributes(attributes));
    QCOMPARE(attributes.value(QStringLiteral("pen_color")).value<QColor>(), QColor(Qt::blue));
    QCOMPARE(attributes.value(QStringLiteral("pen_width")).toInt(), 4);
    QCOMPARE(attributes.value(QStringLiteral("pen_style")).toInt(), 1);
    QCOMPARE(attributes.value(QStringLiteral("is_fill_enable")).toBool(), true);
    QCOMPARE(attributes.value(QStringLiteral("fill_color")).value<QColor>(), QColor(Qt::yellow));
    // Later shapes go back to no fill when the default says so.
    setDefault(5009, qint32(0));
    // The other defaults still hold here; the fill switch is the one thing that changed between
    // the two shapes.
    CVectorShapeObject *plain = drawShape(fixture.page, 0);
    QVariantMap plainAttributes;
    plain->getAllAttributes(plainAttributes);
    QCOMPARE(plainAttributes.value(QStringLiteral("is_fill_enable")).toBool(), false);
}

void TestVectorShape::polygonProperty_data()
{
    QTest::addColumn<int>("claimedCount");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("three points") << 3 << true;
    // The stream holds three points whatever the row claims. A point takes 16 bytes, so a million
    // of them would need 16 MB; the count has to be refused by what the stream can hold.
    QTest::newRow("count past the bytes") << 1000000 << false;
    QTest::newRow("negative count") << -1 << false;
}

void TestVectorShape::polygonProperty()
{
    QFETCH(int, claimedCount);
    QFETCH(bool, accepted);
    VectorFixture fixture;
    // No drag follows: the shape gets its outline from the property alone. It starts as the
    // fixture's default kind 0 and must turn into kind 10.
    CKVRootObject *obj = createObject_math(0, -1, true);
    QVERIFY(fixture.page->addObject(obj, QPointF(10, 10), false, false));
    // The window's "generate_polygon" stream for (10,10), (20,10), (10,20).
    QByteArray bytes;
    {
        // The points are relative to the shape's corner, so (20, 10) on the page becomes (10, 0).
        // The claimed count stands directly before them.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(2) << QPointF(0, 0) << QSizeF(10, 10) << 0.0f << qint32(50) << qint32(claimedCount)
            << QPointF(0, 0) << QPointF(10, 0) << QPointF(0, 10) << qint32(0);
    }
    QCOMPARE(obj->SetSpecialProperty(5004, bytes, false), accepted);
    auto *shape = dynamic_cast<CVectorShapeObject *>(obj);
    if (!accepted) {
        // A refused stream must leave no points behind, not even the three that could have been
        // read.
        QVERIFY(shape->polygonPoints().isEmpty());
        return;
    }
    QCOMPARE(shape->shapeKind(), 10);
    QCOMPARE(shape->polygonPoints(), QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)}));
    // The object stays where addObject put it, although the stream carries a (0, 0) of its own.
    QCOMPARE(obj->getPos(), QPointF(10, 10));
    QCOMPARE(shape->itemPath().boundingRect(), QRectF(0, 0, 10, 10));
    QCOMPARE(distinctVertices(shape->itemPath()), 3);
}

// The shape is drawn with the fill switched off by the fixture, so a fill seen afterwards comes
// from the record. For the damaged record, either a refusal or unchanged attributes passes.
void TestVectorShape::fillDataApplies()
{
    VectorFixture fixture;
    CVectorShapeObject *obj = drawShape(fixture.page, 3);
    CPageBgProp fill;
    fill.setData(CPageBgProp::FillColor, {{QStringLiteral("color"), QStringLiteral("#00ff00")}});
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        fill.save(out);
    }
    // The one attribute carries a whole saved background record. Applying it also switches the
    // fill on, without is_fill_enable being passed.
    QVERIFY(obj->setAllAttributes({{QStringLiteral("fill_data"), bytes}}, true));
    QVariantMap attributes;
    obj->getAllAttributes(attributes);
    QCOMPARE(attributes.value(QStringLiteral("is_fill_enable")).toBool(), true);
    QCOMPARE(attributes.value(QStringLiteral("fill_color")).value<QColor>(), QColor(0, 255, 0));
    // A damaged record changes nothing.
    QVERIFY(!obj->setAllAttributes({{QStringLiteral("fill_data"), QByteArray("\x01", 1)}}, true)
            || attributes == [&] { QVariantMap again; obj->getAllAttributes(again); return again; }());
}

// Saving, loading and saving again must give the same bytes, which shows that load reads back what
// save wrote. The outline is compared as well, since it is built from the loaded values.
void TestVectorShape::recordRoundTrip()
{
    VectorFixture fixture;
    CVectorShapeObject *obj = drawShape(fixture.page, 13);
    QByteArray first;
    {
        QDataStream out(&first, QIODevice::WriteOnly);
        QVERIFY(obj->save(out));
    }
    // Created as not new, because load fills it in. It is not added to a page, so the test itself
    // has to release it at the end, like the shortened one below.
    auto *copy = dynamic_cast<CVectorShapeObject *>(createObject_math(0, -1, false));
    {
        QDataStream in(first);
        QVERIFY(copy->load(in));
    }
    QByteArray second;
    {
        QDataStream out(&second, QIODevice::WriteOnly);
        QVERIFY(copy->save(out));
    }
    QCOMPARE(second, first);
    QCOMPARE(copy->itemPath().boundingRect(), obj->itemPath().boundingRect());
    // A record cut short loads nothing.
    auto *cut = dynamic_cast<CVectorShapeObject *>(createObject_math(0, -1, false));
    // The last 9 bytes are dropped, so the start of the record is intact and load runs out of data
    // near its end. It must then answer false.
    QDataStream shortIn(first.left(first.size() - 9));
    QVERIFY(!cut->load(shortIn));
    copy->Release();
    cut->Release();
}

void TestVectorShape::penGestures_data()
{
    QTest::addColumn<QList<QPointF>>("presses");
    QTest::addColumn<QPointF>("dragOfLast");   // (-1,-1): none
    QTest::addColumn<int>("end");              // key that ends the session
    QTest::addColumn<QString>("d");
    // When the session ends, the item is fitted around the drawing and moves to (8.5, 8.5). The
    // path is rewritten relative to that: 10 becomes 1.5, 50 becomes 41.5 and 40 becomes 31.5.
    QTest::newRow("open polyline")
        << QList<QPointF>{{10, 10}, {50, 10}, {50, 40}} << QPointF(-1, -1) << int(Qt::Key_Return)
        << "M1.5,1.5 L41.5,1.5 L41.5,31.5";
    // Dragging the second anchor from (50, 10) to (60, 10) pulls out a handle and its mirror image
    // at (40, 10). The mirrored one shapes the incoming curve, so after the fit its control point
    // is 40 - 8.5 = 31.5. The first anchor has no handle, so the other control point equals the
    // start.
    QTest::newRow("dragged handle")
        << QList<QPointF>{{10, 10}, {50, 10}} << QPointF(60, 10) << int(Qt::Key_Enter)
        << "M1.5,1.5 C1.5,1.5,31.5,1.5,41.5,1.5";
    // The press at (11, 11) is close enough to the first anchor to count as a hit. It adds no
    // fourth anchor but closes the path, which ends the session without a key; the 0 stands for
    // that.
    QTest::newRow("closed on the first anchor")
        << QList<QPointF>{{10, 10}, {50, 10}, {50, 40}, {11, 11}} << QPointF(-1, -1) << 0
        << "M1.5,1.5 L41.5,1.5 L41.5,31.5 Z";
    // One anchor draws nothing, so the path ends up empty and no undo step may appear.
    QTest::newRow("escape drops a lone anchor")
        << QList<QPointF>{{10, 10}} << QPointF(-1, -1) << int(Qt::Key_Escape) << "";
}

void TestVectorShape::penGestures()
{
    QFETCH(QList<QPointF>, presses);
    QFETCH(QPointF, dragOfLast);
    QFETCH(int, end);
    QFETCH(QString, d);
    VectorFixture fixture;
    auto *obj = dynamic_cast<CVectorShapeObject *>(createObject_math(0, OT_BEZIER_PEN, true));
    QVERIFY(obj);
    // Placed at (0, 0), so the item coordinates of the presses are page coordinates as well until
    // the fit moves the item.
    QVERIFY(fixture.page->addObject(obj, QPointF(0, 0), false, false));
    CUndoRedo *undo = CUndoRedo::GetInstance();
    // Read after the object was added, so that adding it does not count as one of the session's
    // steps.
    const int steps = undo->index();
    setAction(obj, 4);
    QCOMPARE(obj->activeAction(), 4);
    for (int i = 0; i < presses.size(); ++i) {
        obj->penPress(presses.at(i));
        // The drag belongs to the last press alone and must come between that press and its
        // release, while the new anchor is still held.
        if (i == presses.size() - 1 && dragOfLast != QPointF(-1, -1))
            obj->penMove(dragOfLast);
        obj->penRelease();
    }
    // Without a key the last press must already have ended the session; the check for action 0
    // below covers both ways.
    if (end)
        QVERIFY(command(obj, end));
    QCOMPARE(obj->activeAction(), 0);
    QCOMPARE(obj->pathData(), d);
    // The whole session is one step, and only when it drew something.
    QCOMPARE(undo->index(), steps + (d.isEmpty() ? 0 : 1));
    if (!d.isEmpty()) {
        // The first anchor at 10 minus its 1.5 inside the fitted item gives 8.5 for both
        // coordinates.
        QCOMPARE(obj->getPos(), QPointF(8.5, 8.5));
        // A single undo takes back the whole drawing, not its last anchor, and a single redo
        // brings it back.
        undo->undo();
        QCOMPARE(obj->pathData(), QString());
        undo->redo();
        QCOMPARE(obj->pathData(), d);
    }
}

void TestVectorShape::nodeDragIsOneStep()
{
    VectorFixture fixture;
    auto *obj = dynamic_cast<CVectorShapeObject *>(createObject_math(0, OT_BEZIER_PEN, true));
    QVERIFY(fixture.page->addObject(obj, QPointF(0, 0), false, false));
    setAction(obj, 4);
    for (const QPointF &p : {QPointF(10, 10), QPointF(50, 10), QPointF(50, 40)}) {
        obj->penPress(p);
        obj->penRelease();
    }
    QVERIFY(command(obj, Qt::Key_Return));
    // Taken after the drawing session has ended, so its step is already counted and just the node
    // edit is measured.
    const int steps = CUndoRedo::GetInstance()->index();
    setAction(obj, 2);
    // The middle anchor sits at (41.5, 1.5) of the fitted item.
    obj->penPress(QPointF(41.5, 1.5));
    // Two moves of 5 each must end in one step. The press has to hit the anchor first, or there
    // would be nothing to move.
    obj->penMove(QPointF(41.5, 6.5));
    obj->penMove(QPointF(41.5, 11.5));
    obj->penRelease();
    // Ending the session comes before the checks, because the undo index is compared for the
    // finished edit.
    setAction(obj, 0);
    // The anchor went from y 1.5 to 11.5. It stays between the other two anchors, so the corner of
    // the drawing does not shift and the remaining numbers are unchanged.
    QCOMPARE(obj->pathData(), QStringLiteral("M1.5,1.5 L41.5,11.5 L41.5,31.5"));
    QCOMPARE(CUndoRedo::GetInstance()->index(), steps + 1);
    CUndoRedo::GetInstance()->undo();
    QCOMPARE(obj->pathData(), QStringLiteral("M1.5,1.5 L41.5,1.5 L41.5,31.5"));
}

void TestVectorShape::sessionUndoStaysInside()
{
    VectorFixture fixture;
    auto *obj = dynamic_cast<CVectorShapeObject *>(createObject_math(0, OT_BEZIER_PEN, true));
    QVERIFY(fixture.page->addObject(obj, QPointF(0, 0), false, false));
    const int steps = CUndoRedo::GetInstance()->index();
    setAction(obj, 4);
    obj->penPress(QPointF(10, 10));
    obj->penRelease();
    obj->penPress(QPointF(50, 10));
    obj->penRelease();
    // Undo inside the session takes back the last anchor; the framework's stack is untouched.
    QVERIFY(command(obj, 19));
    // The path still has the raw press coordinates, since the fit that turns 10 into 1.5 belongs
    // to the end of a session.
    QCOMPARE(obj->pathData(), QStringLiteral("M10,10"));
    QVERIFY(command(obj, 20));
    QCOMPARE(obj->pathData(), QStringLiteral("M10,10 L50,10"));
    QVERIFY(!command(obj, 20));   // nothing left to redo: the key falls through
    // The session is still open here, so neither its anchors nor its inner undo and redo may have
    // reached the framework's stack.
    QCOMPARE(CUndoRedo::GetInstance()->index(), steps);
}

void TestVectorShape::nodeEditorAddsAndDeletesAnchors()
{
    VectorFixture fixture;
    auto *obj = dynamic_cast<CVectorShapeObject *>(createObject_math(0, OT_BEZIER_PEN, true));
    QVERIFY(fixture.page->addObject(obj, QPointF(0, 0), false, false));
    setAction(obj, 4);
    for (const QPointF &p : {QPointF(10, 10), QPointF(50, 10), QPointF(50, 40)}) {
        obj->penPress(p);
        obj->penRelease();
    }
    QVERIFY(command(obj, Qt::Key_Return));
    setAction(obj, 2);
    // A press on a segment adds an anchor there; the drawing stays the same.
    obj->penPress(QPointF(21.5, 1.5));
    // (21.5, 1.5) is the middle of the first segment, which runs from 1.5 to 41.5. The new anchor
    // lies on the line, so it splits the segment without bending it.
    obj->penRelease();
    QCOMPARE(obj->pathData(), QStringLiteral("M1.5,1.5 L21.5,1.5 L41.5,1.5 L41.5,31.5"));
    // Deleting the selected anchor takes it away again.
    QVERIFY(command(obj, 43));
    // No press came between adding and deleting: the added anchor is left selected, and command 43
    // acts on it.
    QCOMPARE(obj->pathData(), QStringLiteral("M1.5,1.5 L41.5,1.5 L41.5,31.5"));
    // Alt on a corner makes it smooth: its sides become curves.
    obj->penPress(QPointF(41.5, 1.5), true);
    obj->penRelease();
    // Checks for a curve command and not for exact control points, so the length of the handles
    // may change without failing this test.
    QVERIFY(obj->pathData().contains(QLatin1Char('C')));
    setAction(obj, 0);
}

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code has to be included after
// it; without that, the meta-object would be undefined when linking.
VMC_TEST_CLASS(TestVectorShape)
#include "tst_kvobjects_vectorshape.moc"
