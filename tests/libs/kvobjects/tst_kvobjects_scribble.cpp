/*
 * Draws freehand lines, base scribbles, stamp trails and smart pen strokes with made-up mouse
 * events and checks their points, records and painted pixels. A test that needs a page builds its
 * own ScribbleFixture, adds a new object to its page and usually sends it a stroke through
 * drawStroke. reloadScribble then takes the object through framed bytes into a second one, which
 * the tests compare by record and by picture and release themselves. The undo stack is shared by
 * the whole process, so tests that count or undo commands clear it just before the change they
 * look at. Filter, crossing and trail arithmetic is also checked directly, without a page.
 */
#include "TestMain.h"

#include "ObjectTestKind.h"

#include "framework/FramedRecord.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/ObjectTypes.h"
#include "framework/UndoRedo.h"
#include "kvobjects/ScribbleObjects.h"
#include "kvobjects/kvobjects.h"

#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Knows three types, the freehand line, the smart pen and the base scribble, and answers null for
// the rest. The two factories differ only in the isNew flag: the creator passes on what it is
// given, the stream creator passes false.
class ScribbleFixture : public fwtest::FrameworkFixture
{
public:
    ScribbleFixture()
    {
        callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *) -> CKVRootObject * {
            if (type == OT_SCRIBBLE)
                return createObject_scribble(0, int(kind), isNew);
            if (type == OT_SMART_PEN)
                return createObject_smartpen(0, int(kind), isNew);
            return type == OT_BASE_SCRIBBLE ? createObject_basescribble(0, int(kind), isNew) : nullptr;
        };
        callback.streamCreator = [](int type, unsigned kind, IKvPage *) -> CKVRootObject * {
            if (type == OT_SCRIBBLE)
                return createObject_scribble(0, int(kind), false);
            if (type == OT_SMART_PEN)
                return createObject_smartpen(0, int(kind), false);
            return type == OT_BASE_SCRIBBLE ? createObject_basescribble(0, int(kind), false) : nullptr;
        };
        // The factories are set before the document is made. The page is borrowed from that
        // document, and the tests do not delete it.
        page = GetFramework()->newDocument(0, QString())->getPage(0);
    }
    IKvPage *page = nullptr;
};

// How often a layer row and its thumbnail were told that the object changed.
int layerRowNotices(ScribbleFixture &fx)
{
    // Counts from the last time the log was cleared, so a test clears it right before the action
    // it wants to measure. If the two counts differ, say one row and two thumbnails, the result is
    // -1, which no expected count equals.
    int rows = 0;
    int thumbnails = 0;
    for (const auto &call : fx.sink.log.calls()) {
        rows += call.name == QLatin1String("notify") && call.args.value(0).toInt() == int(NC_LAYER_ROW) ? 1 : 0;
        thumbnails += call.name == QLatin1String("objectPropertyNotice") && call.args.value(1).toInt() == 1007;
    }
    // The row and its thumbnail hear of it alike.
    return rows == thumbnails ? rows : -1;
}

// Calls the handlers of the object directly, past the scene, so neither hit testing nor mouse
// grabbing decides whether an event arrives.
void scribbleMouse(CBaseObject *obj, QEvent::Type type, const QPointF &scenePos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setScenePos(scenePos);
    // Mapped anew for every event, because the object may shift its position while the stroke is
    // drawn. The scene position is the fixed one.
    event.setPos(obj->mapFromScene(scenePos));
    if (type == QEvent::GraphicsSceneMousePress)
        obj->mousePressEvent(&event);
    else if (type == QEvent::GraphicsSceneMouseMove)
        obj->mouseMoveEvent(&event);
    else
        obj->mouseReleaseEvent(&event);
}

// A stroke from `at` through the given offsets (scene units), released at the last.
void drawStroke(CBaseObject *obj, const QPointF &at, const QList<QPointF> &offsets)
{
    // The offsets all count from the start and not from one another. From (40, 50) the zigzag is
    // therefore released at (160, 130). With an empty list value(-1) gives (0, 0), and the release
    // falls on the press point.
    scribbleMouse(obj, QEvent::GraphicsSceneMousePress, at);
    for (const QPointF &d : offsets)
        scribbleMouse(obj, QEvent::GraphicsSceneMouseMove, at + d);
    scribbleMouse(obj, QEvent::GraphicsSceneMouseRelease, at + offsets.value(offsets.size() - 1));
}

// Runs steadily to the right while the height goes up and down, so the stroke has bends but never
// crosses itself. It spans 120 x 80 from the press point.
QList<QPointF> zigzag()
{
    return {QPointF(10, 5), QPointF(30, 20), QPointF(50, 10), QPointF(70, 40), QPointF(90, 30),
            QPointF(110, 60), QPointF(120, 80)};
}

// The object as it paints itself, in a picture of its bounding rectangle.
QImage renderScribble(CKVRootObject *obj)
{
    // The rectangle is rounded outwards, so no painted edge is cut off, and the picture is at
    // least 1 x 1, since a painter cannot start on an empty image. The shift by the top left
    // corner brings parts at negative coordinates into the picture.
    auto *item = obj->GetGraphicsItemPtr();
    const QRect bounds = item->boundingRect().toAlignedRect();
    QImage image(bounds.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-bounds.topLeft());
    item->paint(&painter, nullptr, nullptr);
    painter.end();
    return image;
}

// Only the client rectangle, so a mirrored picture is the plain one turned over.
QImage renderClient(CKVRootObject *obj)
{
    // The bounding rectangle may reach further on one side than on the other, and turning such a
    // picture over would shift the stroke. The client rectangle gives both pictures the same
    // frame.
    const QRect client = obj->getClientRect().toAlignedRect();
    QImage image(client.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-client.topLeft());
    obj->GetGraphicsItemPtr()->paint(&painter, nullptr, nullptr);
    painter.end();
    return image;
}

// Holds only what the object itself writes, without the frame that reloadScribble adds. The stream
// version is fixed, and hostileRecords has to read with the same one.
QByteArray scribbleRecord(CKVRootObject *obj)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    obj->save(out);
    return bytes;
}

// Takes the full way of a saved object: framed record, bytes, framed record, new object. Null
// means that one of these stages failed. The result can also be a placeholder, so the callers
// check for that separately, and they have to release what they get.
CKVRootObject *reloadScribble(CKVRootObject *obj, IKvPage *page)
{
    FramedRecord framed;
    if (!FramedRecordIO::fromObject(obj, framed))
        return nullptr;
    const QByteArray bytes = FramedRecordIO::toBytes(framed);
    FramedRecord back;
    if (FramedRecordIO::fromBytes(bytes, back) != FramedReadResult::Ok)
        return nullptr;
    return FramedRecordIO::createObject(back, page);
}

QImage scribbleStamp(const QColor &colour, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Hands the pictures over the way the property expects them, as a streamed list. The inner block
// finishes writing before the same bytes are opened for reading.
void setStamps(CKVRootObject *obj, const QList<QImage> &images)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << images;
    }
    QDataStream in(bytes);
    obj->SetSpecialProperty(SP_STAMP_IMAGES, in, false);
}

} // namespace

// QtTest runs each slot as a test of its own and uses a slot ending in _data to supply the rows
// for its namesake. Apart from the shared undo stack, the tests pass nothing on to one another.
class TestScribble : public QObject
{
    Q_OBJECT

private slots:
    void weightedMeanOfPoints();
    void inputFilter();
    void freehandDrawSaveReload();
    void freehandResizeUndo();
    void freehandResizeFillsTheBox();
    void freehandSinglePoint();
    void freehandPointProperties();
    void baseScribbleDrawResizeReload();
    void stampStroke();
    void stampTrail_data();
    void stampTrail();
    void trailImagesCycle();
    void hostileRecords_data();
    void hostileRecords();
    void nonFiniteInput();
    void crossing();
    void smartPen();
};

void TestScribble::weightedMeanOfPoints()
{
    const double values[] = {0, 0, 0, 0, 10, 20};
    const double weights[] = {1, 2, 3, 4, 5, 16};
    double out = -1;
    // Only the last two values count: 5 * 10 + 16 * 20 is 370, and the weights add up to 31.
    QVERIFY(weightedMean(out, values, 6, weights));
    QCOMPARE(out, 370.0 / 31.0);
    const double zero[] = {0, 0};
    // Weights that add up to zero leave nothing to divide by. The call reports false and keeps its
    // hands off the result, which still holds the earlier mean.
    QVERIFY(!weightedMean(out, values, 2, zero));
    QCOMPARE(out, 370.0 / 31.0);
}

void TestScribble::inputFilter()
{
    // Three window points: the clamped indices are 0,0,0,0,1,2.
    const QPolygonF window({QPointF(0, 0), QPointF(10, 0), QPointF(20, 31)});
    const QPointF f = CKvScribbleObj::filteredPoint(window);
    // The weights are again 1, 2, 3, 4, 5 and 16. In x this gives 370 / 31; in y only the last
    // point differs from zero, so it is 16 * 31 / 31. The expected values pass through float
    // because the filter returns only that precision.
    QCOMPARE(f.x(), double(float(370.0 / 31.0)));
    QCOMPARE(f.y(), double(float(16.0 * 31 / 31.0)));
    // Sliding past the end converges on the last point.
    QCOMPARE(CKvScribbleObj::filteredPoint(window, 5), QPointF(20, 31));

    // The stroke takes the filtered points: (0,0), then the means of its window.
    ScribbleFixture fx;
    auto *obj = dynamic_cast<CKvScribbleObj *>(createObject_scribble(0, -1, true));
    QVERIFY(obj);
    QVERIFY(fx.page->addObject(obj, QPointF(100, 100), false, false));
    scribbleMouse(obj, QEvent::GraphicsSceneMousePress, QPointF(100, 100));
    scribbleMouse(obj, QEvent::GraphicsSceneMouseMove, QPointF(110, 100));
    scribbleMouse(obj, QEvent::GraphicsSceneMouseMove, QPointF(120, 131));
    // Read before the release, while the stroke is still being drawn, so the points are as the
    // moves left them.
    const QList<QPointF> points = obj->trackedPoints();
    QCOMPARE(points.size(), 3);
    QCOMPARE(points.at(0), QPointF(0, 0));
    // Whole numbers are kept, cut off and not rounded: 160 / 31 is about 5.16 and becomes 5, and
    // 370 / 31 below is about 11.94 and becomes 11.
    QCOMPARE(points.at(1), QPointF(int(160.0 / 31), 0));   // (0·15 + 10·16) / 31
    QCOMPARE(points.at(2), QPointF(int(370.0 / 31), 16));
}

void TestScribble::freehandDrawSaveReload()
{
    ScribbleFixture fx;
    auto *obj = dynamic_cast<CKvScribbleObj *>(createObject_scribble(0, -1, true));
    QVERIFY(obj && fx.page->addObject(obj, QPointF(40, 50), false, false));
    // Adding the object may have logged notices too; clearing here leaves only those of the stroke
    // to be counted.
    fx.sink.log.clear();
    drawStroke(obj, QPointF(40, 50), zigzag());
    QVERIFY(obj->isCreateFinished());
    // The finished stroke's layer row and the thumbnails are told once.
    QCOMPARE(layerRowNotices(fx), 1);
    QVERIFY(!obj->smoothedPath().isEmpty());
    // A drawn line can be another object's motion path, and has one.
    QVERIFY(obj->motionCanBePath());
    QVERIFY(!obj->getMotionPath().isEmpty());
    // The points' bounds start at the item origin; the position carries the shift.
    const QRectF bounds = obj->trackedPolygon().boundingRect();
    // Cut to whole numbers, so a remainder of less than one does not fail the test.
    QCOMPARE(int(bounds.left()), 0);
    QCOMPARE(int(bounds.top()), 0);

    CKVRootObject *copy = reloadScribble(obj, fx.page);
    QVERIFY(copy && !FramedRecordIO::isPlaceholder(copy));
    QCOMPARE(copy->GetType(), int(OT_SCRIBBLE));
    // Points, picture and record are compared one after another. The last shows that saving a
    // loaded object gives the same bytes again, so repeated saving changes nothing.
    QCOMPARE(dynamic_cast<CKvScribbleObj *>(copy)->trackedPoints(), obj->trackedPoints());
    QCOMPARE(renderScribble(copy), renderScribble(obj));
    QCOMPARE(scribbleRecord(copy), scribbleRecord(obj));
    copy->Release();

    // Mirrored, it still reloads to the same picture.
    obj->setMirror(true, false);
    CKVRootObject *mirrored = reloadScribble(obj, fx.page);
    // Comparing records alone would also pass if the mirroring were missing from both, so the flag
    // is asked for as well.
    QVERIFY(mirrored && mirrored->isMirror());
    QCOMPARE(scribbleRecord(mirrored), scribbleRecord(obj));
    mirrored->Release();
}

void TestScribble::freehandResizeUndo()
{
    ScribbleFixture fx;
    auto *obj = dynamic_cast<CKvScribbleObj *>(createObject_scribble(0, -1, true));
    QVERIFY(obj && fx.page->addObject(obj, QPointF(0, 0), false, false));
    drawStroke(obj, QPointF(0, 0), zigzag());
    const QImage before = renderScribble(obj);
    const QByteArray beforeRecord = scribbleRecord(obj);
    const QSizeF size = obj->getSize();
    // Drawing may have left commands of its own; with an empty stack the count of 1 below belongs
    // to the resize alone.
    CUndoRedo::GetInstance()->clear();
    obj->setSize(QSizeF(size.width() * 2, size.height() * 2), true, true);
    QCOMPARE(CUndoRedo::GetInstance()->count(), 1);
    // Leaves room for parts of the size that do not double with the points, so it asks for clearly
    // more than before and not for exactly twice.
    QVERIFY(obj->getSize().width() > size.width() * 1.8);
    QVERIFY(renderScribble(obj) != before);
    CUndoRedo::GetInstance()->undo();
    // Undo must restore the data byte for byte and the picture as well; either could be right
    // while the other is stale.
    QCOMPARE(scribbleRecord(obj), beforeRecord);
    QCOMPARE(renderScribble(obj), before);
}

// Painted pixels of `obj` in item coordinates, looked for in its box grown by `margin`.
QRect paintedBounds(CKVRootObject *obj, int margin)
{
    // The margin lets paint outside the box show up, which a picture of the box alone would cut
    // off. A box of 100 x 50 at the origin with a margin of 30 becomes 160 x 110 from (-30, -30),
    // and pixel (30, 30) stands for item point (0, 0).
    const QRect area = obj->getClientRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    obj->GetGraphicsItemPtr()->paint(&painter, nullptr, nullptr);
    painter.end();
    // Starts empty and grows by each pixel that is more than half opaque, so faint smoothed edges
    // do not widen it. If nothing is painted it stays empty.
    QRect painted;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 127)
                painted |= QRect(x, y, 1, 1);
    return painted.translated(area.topLeft());
}

void TestScribble::freehandResizeFillsTheBox()
{
    ScribbleFixture fx;
    auto *obj = dynamic_cast<CKvScribbleObj *>(createObject_scribble(0, -1, true));
    QVERIFY(obj && fx.page->addObject(obj, QPointF(0, 0), false, false));
    // A pen this wide makes its share of the box matter: were only the points fitted to the box,
    // the stroke would miss its sides by about half the pen, 8 units, far beyond the tolerance of
    // 2.
    obj->setMyPen(QPen(Qt::red, 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), false);
    // Goes down, right and up again, from (40, 40) over (40, 140) and (240, 140) to (240, 40), so
    // the line has a part along the left, the lower and the right side, and its ends reach the
    // top.
    drawStroke(obj, QPointF(40, 40), {QPointF(0, 100), QPointF(200, 100), QPointF(200, 0)});
    const QSizeF drawn = obj->getSize();

    // Stretched and shrunk, the stroke meets every side of its box.
    for (const QSizeF &size : {QSizeF(drawn.width() * 2, drawn.height() * 1.5),
                               QSizeF(drawn.width() * 0.5, drawn.height() * 0.75)}) {
        // Both sizes are taken from the drawn size, but the second is applied to the already
        // stretched stroke, so the width shrinks from twice to half. That shows whether errors
        // pile up over several resizes.
        obj->setSize(size, false, true);
        QCOMPARE(obj->getSize(), size);
        const QRectF box = obj->getClientRect();
        const QRect painted = paintedBounds(obj, 30);
        // QRect::right() and bottom() name the last pixel inside, one less than the edge: a
        // painted width of 100 from 0 gives 99. Adding 1 makes them comparable with the edges of
        // the box.
        QVERIFY2(std::abs(painted.left() - box.left()) <= 2 && std::abs(painted.top() - box.top()) <= 2
                     && std::abs(painted.right() + 1 - box.right()) <= 2
                     && std::abs(painted.bottom() + 1 - box.bottom()) <= 2,
                 qPrintable(QStringLiteral("box %1,%2 %3x%4, painted %5,%6 %7x%8")
                                .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                .arg(painted.x()).arg(painted.y()).arg(painted.width()).arg(painted.height())));

        // Saved and reloaded, it keeps its size and its place on the page.
        CKVRootObject *copy = reloadScribble(obj, fx.page);
        QVERIFY(copy);
        QVERIFY2(std::abs(copy->getSize().width() - size.width()) <= 1
                     && std::abs(copy->getSize().height() - size.height()) <= 1,
                 qPrintable(QStringLiteral("%1x%2").arg(copy->getSize().width()).arg(copy->getSize().height())));
        // Compared in scene coordinates, because the copy may place its own origin elsewhere and
        // still lie in the right spot on the page.
        const QPointF was = obj->GetGraphicsItemPtr()->mapToScene(box.topLeft());
        const QPointF is = copy->GetGraphicsItemPtr()->mapToScene(copy->getClientRect().topLeft());
        QVERIFY((was - is).manhattanLength() <= 2);
        copy->Release();
    }
}

void TestScribble::freehandSinglePoint()
{
    ScribbleFixture fx;
    auto *obj = dynamic_cast<CKvScribbleObj *>(createObject_scribble(0, -1, true));
    QVERIFY(obj && fx.page->addObject(obj, QPointF(10, 10), false, false));
    // The move and the release fall on the press point, so three events leave only one point.
    drawStroke(obj, QPointF(10, 10), {QPointF(0, 0)});
    QVERIFY(obj->isCreateFinished());
    QCOMPARE(obj->trackedPoints().size(), 1);
    QVERIFY(obj->supportedActions().contains(2100));
    // Resizing a dot changes nothing.
    const QByteArray before = scribbleRecord(obj);
    // A single point has no extent that could be scaled, so there is no factor to work out; the
    // unchanged record shows that neither size nor position was touched.
    obj->setSize(QSizeF(200, 200), false, false);
    QCOMPARE(scribbleRecord(obj), before);
    CKVRootObject *copy = reloadScribble(obj, fx.page);
    QVERIFY(copy && !FramedRecordIO::isPlaceholder(copy));
    copy->Release();
}

void TestScribble::freehandPointProperties()
{
    ScribbleFixture fx;
    auto *obj = dynamic_cast<CKvScribbleObj *>(createObject_scribble(0, -1, true));
    QVERIFY(obj && fx.page->addObject(obj, QPointF(0, 0), false, false));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The property takes the number of points first and then the points as whole numbers; here
        // the corners of a square of 40.
        out << qint32(4) << QPoint(0, 0) << QPoint(40, 0) << QPoint(40, 40) << QPoint(0, 40);
    }
    QDataStream in(bytes);
    QVERIFY(obj->SetSpecialProperty(SP_SCRIBBLE_REBUILD, in, false));
    QCOMPARE(obj->trackedPoints().size(), 4);
    QByteArray subtype;
    {
        QDataStream out(&subtype, QIODevice::WriteOnly);
        out << qint32(-5);
    }
    QDataStream subIn(subtype);
    // A subtype that is not accepted has to be refused and must not leave a trace: the object
    // still answers 100 afterwards.
    QVERIFY(!obj->SetSpecialProperty(501, subIn, false));
    QCOMPARE(obj->GetSubType(), 100);

    QByteArray answer;
    QDataStream out(&answer, QIODevice::WriteOnly);
    QVERIFY(obj->GetSpecialProperty(SP_SCRIBBLE_POINTS, out));
    QDataStream back(answer);
    QByteArray tag;
    qint32 count = 0;
    // Read in the order in which it was written: the tag, the count and then the points, which
    // this test leaves unread.
    back >> tag >> count;
    // QDataStream writes a C string with its closing zero, so the tag arrives with eight bytes,
    // seven characters and the zero. The explicit length makes the expected value include it.
    QCOMPARE(tag, QByteArray("pt list", 8));
    QCOMPARE(count, 4);
}

void TestScribble::baseScribbleDrawResizeReload()
{
    ScribbleFixture fx;
    auto *obj = dynamic_cast<CBaseScribbleObj *>(createObject_basescribble(0, 108, true));
    QVERIFY(obj && fx.page->addObject(obj, QPointF(30, 30), false, false));
    drawStroke(obj, QPointF(30, 30), zigzag());
    QVERIFY(obj->isCreateFinished());
    QCOMPARE(obj->getObjName(), QStringLiteral("base Scribble Object"));
    // Own item types in Qt start at QGraphicsItem::UserType, 65536; this one lies 1030 above it.
    QCOMPARE(obj->GetGraphicsItemPtr()->type(), 66566);
    // Serves twice: as the picture the copy must match, and as the one that must return when the
    // resize is undone.
    const QImage drawn = renderScribble(obj);

    CKVRootObject *copy = reloadScribble(obj, fx.page);
    QVERIFY(copy && !FramedRecordIO::isPlaceholder(copy));
    QCOMPARE(renderScribble(copy), drawn);
    QCOMPARE(scribbleRecord(copy), scribbleRecord(obj));
    copy->Release();

    const QByteArray before = scribbleRecord(obj);
    CUndoRedo::GetInstance()->clear();
    obj->setSize(QSizeF(60, 40), true, true);
    // Unlike the freehand doubling, the base scribble is expected to take the requested size
    // exactly, even though 60 x 40 changes its proportions.
    QCOMPARE(obj->getSize(), QSizeF(60, 40));
    QCOMPARE(CUndoRedo::GetInstance()->count(), 1);
    CUndoRedo::GetInstance()->undo();
    QCOMPARE(scribbleRecord(obj), before);
    QCOMPARE(renderScribble(obj), drawn);
}

void TestScribble::stampStroke()
{
    ScribbleFixture fx;
    auto *obj = dynamic_cast<CBaseScribbleObj *>(createObject_basescribble(0, 103, true));
    QVERIFY(obj && fx.page->addObject(obj, QPointF(100, 100), false, false));
    // The stamps differ in width, so the size checked next, 40 x 20, shows which measure sets the
    // distance between stamps.
    setStamps(obj, {scribbleStamp(Qt::red, 40, 20), scribbleStamp(Qt::blue, 30, 20)});
    QCOMPARE(obj->stampSize(), QSize(40, 20));
    QVERIFY(obj->stampTrack());
    // A click without movement: the second point lies 10 right of and below the first.
    fx.sink.log.clear();
    scribbleMouse(obj, QEvent::GraphicsSceneMousePress, QPointF(100, 100));
    scribbleMouse(obj, QEvent::GraphicsSceneMouseRelease, QPointF(100, 100));
    QCOMPARE(layerRowNotices(fx), 1);
    const QList<QPointF> points = obj->trackedPoints();
    QCOMPARE(points.size(), 2);
    QCOMPARE(points.at(1) - points.at(0), QPointF(10, 10));
    // Too short for a second stamp: one stamp only.
    QCOMPARE(obj->stampTrack()->points().size(), 1);

    auto *trail = dynamic_cast<CBaseScribbleObj *>(createObject_basescribble(0, 103, true));
    QVERIFY(trail && fx.page->addObject(trail, QPointF(0, 0), false, false));
    setStamps(trail, {scribbleStamp(Qt::red, 40, 20), scribbleStamp(Qt::blue, 30, 20)});
    drawStroke(trail, QPointF(0, 0), {QPointF(50, 0), QPointF(130, 10), QPointF(200, 20)});
    // The stroke runs mostly sideways, so the width of 40 sets the distance: 200 / 40 gives five
    // steps, and the start makes six.
    QCOMPARE(trail->stampTrack()->points().size(), 6);   // 0, 40, ... 200 along x
    const QImage drawn = renderScribble(trail);
    CKVRootObject *copy = reloadScribble(trail, fx.page);
    QVERIFY(copy && !FramedRecordIO::isPlaceholder(copy));
    auto *loaded = dynamic_cast<CBaseScribbleObj *>(copy);
    QCOMPARE(loaded->GetSubType(), 103);
    // Both pictures have to be in the record; with only one of them the copy would repeat a single
    // colour along the trail.
    QCOMPARE(loaded->stampImages().size(), 2);
    QCOMPARE(renderScribble(copy), drawn);
    copy->Release();

    // Resizing never goes below one stamp.
    trail->setSize(QSizeF(5, 5), false, false);
    // The request for 5 x 5 lies below the stamp in both directions, so width and height are each
    // held at that of the stamp.
    QVERIFY(trail->getSize().width() >= 40);
    QVERIFY(trail->getSize().height() >= 20);
    // Mirrored: the picture is the mirror image.
    trail->setSize(QSizeF(240, 40), false, false);
    // Taken before the mirroring and turned over by hand below, so the expected picture does not
    // depend on the object's own mirroring.
    const QImage plain = renderClient(trail);
    trail->setMirror(true, false);
    QCOMPARE(renderClient(trail), plain.mirrored(true, false));
}

void TestScribble::stampTrail_data()
{
    // Each row feeds its input points one by one into a trail and names the stamps that must
    // result. The first point always sets a stamp; after that the distance counts from the last
    // stamp, not from the last input.
    QTest::addColumn<QSize>("spacing");
    QTest::addColumn<QList<QPointF>>("input");
    QTest::addColumn<QList<QPointF>>("expected");
    QTest::newRow("one step") << QSize(10, 10) << QList<QPointF>{{0, 0}, {10, 0}}
                              << QList<QPointF>{{0, 0}, {10, 0}};
    // The move to 37 fills in the stamps at 10, 20 and 30 and leaves 7 over. The next point, 45,
    // is 15 past the stamp at 30, so one more falls at 40.
    QTest::newRow("fast move then continue")
        << QSize(10, 10) << QList<QPointF>{{0, 0}, {37, 0}, {45, 0}}
        << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}};
    // No single move is as long as the spacing, yet none is lost: the stamp at 10 appears when the
    // input reaches 12, and the one at 20 when it reaches 21.
    QTest::newRow("slow moves") << QSize(10, 10) << QList<QPointF>{{0, 0}, {4, 0}, {8, 0}, {12, 0}, {16, 0}, {21, 0}}
                                << QList<QPointF>{{0, 0}, {10, 0}, {20, 0}};
    QTest::newRow("vertical") << QSize(10, 10) << QList<QPointF>{{0, 0}, {0, 25}}
                              << QList<QPointF>{{0, 0}, {0, 10}, {0, 20}};
    // Distance is measured along one axis and not along the slope. The way is about 28 long, but
    // 20 / 10 gives two steps.
    QTest::newRow("diagonal") << QSize(10, 10) << QList<QPointF>{{0, 0}, {20, 20}}
                              << QList<QPointF>{{0, 0}, {10, 10}, {20, 20}};
    // The longer axis decides and brings its own spacing: 40 / 10 gives four steps to the left,
    // and the height follows with 20 / 4 = 5 for each. The vertical spacing of 20 is not used
    // here.
    QTest::newRow("mostly horizontal") << QSize(10, 20) << QList<QPointF>{{0, 0}, {-40, 20}}
                                       << QList<QPointF>{{0, 0}, {-10, 5}, {-20, 10}, {-30, 15}, {-40, 20}};
    // Without a usable spacing there is no step to divide the way by, so the trail keeps its first
    // stamp and ignores the rest.
    QTest::newRow("unset spacing") << QSize(-1, -1) << QList<QPointF>{{0, 0}, {100, 0}}
                                   << QList<QPointF>{{0, 0}};
    // One side of zero is enough to stop the trail, even though the other side, 10, would be
    // usable.
    QTest::newRow("zero spacing") << QSize(0, 10) << QList<QPointF>{{0, 0}, {100, 100}}
                                  << QList<QPointF>{{0, 0}};
}

void TestScribble::stampTrail()
{
    QFETCH(QSize, spacing);
    QFETCH(QList<QPointF>, input);
    QFETCH(QList<QPointF>, expected);
    CStampTrail trail;
    trail.setSpacing(spacing.width(), spacing.height());
    for (const QPointF &p : input)
        trail.addPoint(p);
    QList<QPointF> got;
    for (const QPointF *p : trail.points())
        got.append(*p);
    // The trail hands out pointers, so the loop above copies the points; comparing the pointers
    // would compare addresses.
    QCOMPARE(got, expected);
}

void TestScribble::trailImagesCycle()
{
    CStampTrail trail;
    trail.setSpacing(10, 10);
    trail.addPoint(QPointF(5, 5));
    trail.addPoint(QPointF(65, 5));
    // From 5 to 65 in steps of 10 makes six steps and, with the start, seven stamps.
    QCOMPARE(trail.points().size(), 7);
    const QList<QImage> images{scribbleStamp(Qt::red, 10, 10), scribbleStamp(Qt::green, 10, 10),
                               scribbleStamp(Qt::blue, 10, 10)};
    QImage canvas(80, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    QVERIFY(trail.drawTrailImages(&painter, images));
    // With no pictures or no painter there is nothing to draw, and the call says so by returning
    // false.
    QVERIFY(!trail.drawTrailImages(&painter, {}));
    QVERIFY(!trail.drawTrailImages(nullptr, images));
    painter.end();
    // The picture for stamp i is i modulo 3, so the seventh, with i = 6, is red again.
    const QList<QColor> order{Qt::red, Qt::green, Qt::blue, Qt::red, Qt::green, Qt::blue, Qt::red};
    // Stamps are centred on their points: the one at (5, 5) covers 0 to 9, so each probe hits the
    // middle of its own stamp.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(canvas.pixelColor(5 + 10 * i, 5), order.at(i));

    QPainterPath path;
    // In a rectangle 80 wide the stamp at 5 moves to 75 and covers 70 to 80, so 76 lies inside.
    // Unmirrored, the trail ends at 70 and the point would lie outside, so the check fails if the
    // mirroring is left out.
    trail.addTrailRects(&path, QSize(10, 10), QRectF(0, 0, 80, 10), true, false);
    QVERIFY(path.contains(QPointF(80 - 5 + 1, 5)));   // the first stamp mirrored about x = 40
}

void TestScribble::hostileRecords_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("cut");        // bytes cut from the end of a good record
    QTest::addColumn<qint32>("count");   // a point count written instead, or -1
    QTest::newRow("freehand truncated") << int(OT_SCRIBBLE) << 20 << qint32(-1);
    // The largest value a qint32 can hold, far more points than the record has bytes for. It must
    // be turned down and not trusted as a size to reserve.
    QTest::newRow("freehand huge count") << int(OT_SCRIBBLE) << 0 << qint32(0x7fffffff);
    QTest::newRow("freehand negative count") << int(OT_SCRIBBLE) << 0 << qint32(-7);
    QTest::newRow("base truncated") << int(OT_BASE_SCRIBBLE) << 20 << qint32(-1);
    QTest::newRow("base huge count") << int(OT_BASE_SCRIBBLE) << 0 << qint32(100000000);
    // The test recognises this row by its name and picks subtype 103 for it, so the name here and
    // the one in hostileRecords have to stay the same.
    QTest::newRow("stamp pictures cut") << int(OT_BASE_SCRIBBLE) << 30 << qint32(-1);
}

// Draws a good object, damages its record in one way, and expects a fresh object of the same type
// to refuse it.
void TestScribble::hostileRecords()
{
    QFETCH(int, type);
    QFETCH(int, cut);
    QFETCH(qint32, count);
    ScribbleFixture fx;
    CKVRootObject *obj = type == OT_SCRIBBLE ? createObject_scribble(0, -1, true)
                                             : createObject_basescribble(0, QTest::currentDataTag() == QByteArray("stamp pictures cut") ? 103 : 108, true);
    auto *base = dynamic_cast<CBaseObject *>(obj);
    QVERIFY(base && fx.page->addObject(obj, QPointF(0, 0), false, false));
    if (obj->GetSubType() == 103)
        setStamps(obj, {scribbleStamp(Qt::red, 8, 8)});
    drawStroke(base, QPointF(0, 0), zigzag());
    QByteArray bytes = scribbleRecord(obj);
    // The number of points is needed to find the count in the bytes, since it is part of the
    // pattern searched for.
    const int points = type == OT_SCRIBBLE ? dynamic_cast<CKvScribbleObj *>(obj)->trackedPoints().size()
                                           : dynamic_cast<CBaseScribbleObj *>(obj)->trackedPoints().size();
    if (count != -1) {
        // The count sits right before the points.
        QByteArray needle;
        {
            QDataStream out(&needle, QIODevice::WriteOnly);
            // Written like the record itself: four bytes of length, eight for the tag with its
            // closing zero, four for the count, 16 in all.
            out << "pt list" << qint32(points);
        }
        // The last match is taken, because the same bytes could also occur earlier in the record.
        const int at = bytes.lastIndexOf(needle);
        QVERIFY(at > 0);
        QDataStream patch(&bytes, QIODevice::ReadWrite);
        // The count is the last four bytes of the pattern, so writing starts 12 bytes after the
        // match. Only these bytes change and the record keeps its length.
        patch.device()->seek(at + needle.size() - 4);
        patch << count;
    }
    // In the rows that replace the count this is 0 and leaves the record whole, so each row has
    // just one kind of damage.
    bytes.chop(cut);
    CKVRootObject *fresh = type == OT_SCRIBBLE ? createObject_scribble(0, -1, false)
                                               : createObject_basescribble(0, -1, false);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    // Loading has to report the failure by returning false. The object still belongs to the test
    // afterwards and is released like any other.
    QVERIFY(!fresh->load(in));
    fresh->Release();
}

void TestScribble::nonFiniteInput()
{
    ScribbleFixture fx;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto *obj = dynamic_cast<CKvScribbleObj *>(createObject_scribble(0, -1, true));
    QVERIFY(obj && fx.page->addObject(obj, QPointF(0, 0), false, false));
    // The bad points lie between good ones, so the stroke must go on after them and still finish
    // at the last point.
    drawStroke(obj, QPointF(0, 0), {QPointF(10, 10), QPointF(nan, 3), QPointF(inf, inf), QPointF(20, 30)});
    QVERIFY(obj->isCreateFinished());
    // A single non-finite point would spoil the bounds and everything scaled from them, so every
    // stored point is checked.
    for (const QPointF &p : obj->trackedPoints())
        QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
    auto *base = dynamic_cast<CBaseScribbleObj *>(createObject_basescribble(0, 103, true));
    QVERIFY(base && fx.page->addObject(base, QPointF(0, 0), false, false));
    // A stamp picture of 0 x 0 is no stamp.
    setStamps(base, {QImage()});
    QCOMPARE(base->stampSize(), QSize(0, 0));
    drawStroke(base, QPointF(0, 0), {QPointF(nan, nan), QPointF(40, 0)});
    QVERIFY(base->isCreateFinished());
    // A stamp of 0 x 0 gives no spacing, so the trail stays at its first stamp although the stroke
    // is released at (40, 0).
    QCOMPARE(base->stampTrack()->points().size(), 1);
}

void TestScribble::crossing()
{
    QPointF x;
    // The diagonals of a square of 10 meet in its middle, at (5, 5).
    QVERIFY(CKvScribbleObj::segmentsCross(QPointF(0, 0), QPointF(10, 10), QPointF(0, 10), QPointF(10, 0), x));
    QCOMPARE(x, QPointF(5, 5));
    // Both refused pairs are parallel: this one lies 5 apart, the next is the same slope moved 20
    // to the right. For such pairs there is no single point to report.
    QVERIFY(!CKvScribbleObj::segmentsCross(QPointF(0, 0), QPointF(10, 0), QPointF(0, 5), QPointF(10, 5), x));
    QVERIFY(!CKvScribbleObj::segmentsCross(QPointF(0, 0), QPointF(10, 10), QPointF(20, 0), QPointF(30, 10), x));
}

void TestScribble::smartPen()
{
    ScribbleFixture fx;
    auto *obj = dynamic_cast<CSmartPenObj *>(createObject_smartpen(0, -1, true));
    QVERIFY(obj && fx.page->addObject(obj, QPointF(20, 20), false, false));
    QCOMPARE(obj->GetType(), int(OT_SMART_PEN));
    // The pen is set before the stroke, so the finished object has to carry this colour and width
    // into its record, where the copy is asked for them.
    obj->setMyPenColor(QColor(200, 30, 40));
    obj->setMyPenWidth(9);
    drawStroke(obj, QPointF(20, 20), zigzag());
    QVERIFY(obj->isCreateFinished());
    const QImage drawn = renderScribble(obj);
    QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).isValid(), true);
    CKVRootObject *copy = reloadScribble(obj, fx.page);
    QVERIFY(copy && !FramedRecordIO::isPlaceholder(copy));
    QCOMPARE(copy->GetType(), int(OT_SMART_PEN));
    QCOMPARE(copy->getMyPen().color(), QColor(200, 30, 40));
    QCOMPARE(copy->getMyPenWidth(), 9);
    // The copy's type, colour and width could all be right while its outline is not, so the
    // pictures are compared too.
    QCOMPARE(renderScribble(copy), drawn);
    copy->Release();
    const QByteArray before = scribbleRecord(obj);
    CUndoRedo::GetInstance()->clear();
    obj->setSize(QSizeF(60, 50), true, true);
    // Shows that the resize did change the record; without this the comparison after the undo
    // would also pass if nothing had happened.
    QVERIFY(scribbleRecord(obj) != before);
    CUndoRedo::GetInstance()->undo();
    QCOMPARE(scribbleRecord(obj), before);
}

VMC_TEST_CLASS(TestScribble)
#include "tst_kvobjects_scribble.moc"
