/*
 * Drives three line types through synthetic mouse events, attribute maps, an off-screen painter
 * and data streams, and compares their answers, mostly in scene coordinates. A LineFixture comes
 * first in a test: its constructor writes the pen defaults, installs the creators and opens the
 * page on which drawLine() places its object. The defaults sit behind free functions, not in the
 * objects, so an object takes what was set last before it was created. Objects handed to the page
 * are not released by the tests; those kept off it are held by LinePtr.
 */
#include "TestMain.h"

#include "ObjectTestKind.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/ObjectTypes.h"
#include "kvobjects/KvObjectRegistry.h"
#include "kvobjects/LineObject.h"
#include "kvobjects/kvobjects.h"

#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtTest>

#include <memory>

namespace {

// The argument's type fixes the layout: a qint32 becomes four big-endian bytes, a QColor its own
// longer form. Callers therefore pass typed values that match what the setter reads.
template<typename T>
QByteArray lineBytes(const T &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

// The per-type defaults the shape panel hands on, for lines and simple lines.
void setLineDefaults(const QColor &colour, qint32 width, qint32 style, qint32 begin, qint32 end)
{
    // The arrow line gets no setter call here; its row in defaultsAreReadBack_data() expects the
    // simple line's pen.
    for (auto setter : {&line_SetDefaultSpecialProperty, &simpleline_SetDefaultSpecialProperty}) {
        QByteArray symbols;
        {
            // Both symbols travel in one payload, begin before end, while the other properties
            // carry one value each. The block closes the stream before the bytes are used.
            QDataStream out(&symbols, QIODevice::WriteOnly);
            out << begin << end;
        }
        for (const auto &entry : {qMakePair(102, lineBytes(colour)), qMakePair(103, lineBytes(width)),
                                  qMakePair(104, lineBytes(style)), qMakePair(105, symbols)}) {
            // A stream of its own for each entry means a setter that reads too little or too much
            // cannot shift the next value.
            QDataStream in(entry.second);
            QVERIFY(setter(entry.first, in));
        }
    }
}

// Types other than the two named fall through to the arrow line, so an unexpected type does not
// show up as null. The caller has to release the object or give it to a page.
CKVRootObject *createLine(int type)
{
    switch (type) {
    case OT_LINE: return createObject_line(0, -1, true);
    case OT_SIMPLE_LINE: return createObject_simpleline(0, -1, true);
    default: return createObject_arrowline(0, -1, true);
    }
}

// Calls the handlers directly instead of sending the event through the scene, so mouse grabbing
// and hit testing play no part. A type that is neither press nor move is delivered as a release.
void lineMouse(CLineObject *obj, QEvent::Type type, const QPointF &itemPos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    // button() names the button that changed, buttons() those still held, hence none on a release.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setPos(itemPos);
    // Mapped at the moment of each event, so both positions agree even if an earlier event moved
    // the item.
    event.setScenePos(obj->mapToScene(itemPos));
    if (type == QEvent::GraphicsSceneMousePress)
        obj->mousePressEvent(&event);
    else if (type == QEvent::GraphicsSceneMouseMove)
        obj->mouseMoveEvent(&event);
    else
        obj->mouseReleaseEvent(&event);
}

// Only the position is applied to the painter, no rotation or scale. What falls outside the given
// size is clipped, so the image must be large enough for the line.
QImage renderLine(CLineObject *obj, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; the white fill gives the tests a known colour for places
    // where nothing was drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(obj->pos());
    obj->OnQPainterDraw(&painter);
    return image;
}

// Objects end through Release() rather than delete, which is why unique_ptr needs its own deleter.
// It is used here for objects that were never added to a page.
struct LineReleaser
{
    void operator()(CKVRootObject *obj) const
    {
        if (obj)
            obj->Release();
    }
};
using LinePtr = std::unique_ptr<CKVRootObject, LineReleaser>;

class LineFixture : public fwtest::FrameworkFixture
{
public:
    LineFixture()
    {
        // The defaults outlive a fixture, so they are written again for each one. Otherwise the
        // dark green pen of width 7 from defaultsAreReadBack() would reach the tests after it.
        setLineDefaults(Qt::blue, 4, 0, 0, 0);
        callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *) -> CKVRootObject * {
            return type == OT_LINE || type == OT_SIMPLE_LINE || type == OT_ARROW_LINE
                       ? KvObjectRegistry::create(type, KvObjectRequest{int(kind), isNew})
                       : nullptr;
        };
        // This callback has no isNew argument; the request says false because the content is to
        // come from a stream.
        callback.streamCreator = [](int type, unsigned kind, IKvPage *) -> CKVRootObject * {
            return type == OT_LINE || type == OT_SIMPLE_LINE || type == OT_ARROW_LINE
                       ? KvObjectRegistry::create(type, KvObjectRequest{int(kind), false})
                       : nullptr;
        };
        // Comes last, so that the creators are in place before the document is made.
        page = GetFramework()->newDocument(0, QString())->getPage(0);
    }
    // Borrowed from the document and not released here.
    IKvPage *page = nullptr;
};

// A line drawn by a creation drag from (20, 30) to (120, 90) in scene coordinates.
CLineObject *drawLine(IKvPage *page, int type)
{
    // Gives null when the object is no CLineObject or the page refuses it.
    auto *obj = dynamic_cast<CLineObject *>(createLine(type));
    if (!obj || !page->addObject(obj, QPointF(20, 30), false, false))
        return nullptr;
    lineMouse(obj, QEvent::GraphicsSceneMousePress, QPointF(0, 0));
    // Item point (0, 0) lies at scene (20, 30), so (100, 60) means scene (120, 90). This first
    // move leaves the final line on purpose: the end must follow the latest event, not the sum of
    // the moves, which would be (140, 80).
    lineMouse(obj, QEvent::GraphicsSceneMouseMove, QPointF(40, 20));
    lineMouse(obj, QEvent::GraphicsSceneMouseMove, QPointF(100, 60));
    lineMouse(obj, QEvent::GraphicsSceneMouseRelease, QPointF(100, 60));
    return obj;
}

} // namespace

// The line, simple line and arrow line: defaults, the creation drag, resizing,
// attributes, drawing and their record.
class TestKvObjectsLines : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAreReadBack_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("beginSymbol");
        QTest::addColumn<int>("endSymbol");
        QTest::addColumn<int>("style");
        // The columns mirror the values the test sets as defaults: begin symbol 3, end symbol 1,
        // style 2.
        QTest::newRow("line") << int(OT_LINE) << 3 << 1 << 2;
        QTest::newRow("simple line") << int(OT_SIMPLE_LINE) << 3 << 1 << 2;
        // The arrow line keeps its head and takes the simple line's pen.
        QTest::newRow("arrow line") << int(OT_ARROW_LINE) << 0 << 1 << 2;
    }

    void defaultsAreReadBack()
    {
        QFETCH(int, type);
        QFETCH(int, beginSymbol);
        QFETCH(int, endSymbol);
        QFETCH(int, style);
        LineFixture fixture;
        // Has to follow the fixture, whose constructor writes its own defaults, and precede
        // createLine(), which reads them.
        setLineDefaults(Qt::darkGreen, 7, 2, 3, 1);
        LinePtr obj(createLine(type));
        QVERIFY(obj);
        QCOMPARE(obj->GetType(), type);
        QVariantMap attributes;
        QVERIFY(obj->getAllAttributes(attributes));
        QCOMPARE(attributes.value("pen_color").value<QColor>(), QColor(Qt::darkGreen));
        QCOMPARE(attributes.value("pen_width").toInt(), 7);
        QCOMPARE(attributes.value("pen_style").toInt(), style);
        QCOMPARE(attributes.value("symbolbegin").toInt(), beginSymbol);
        QCOMPARE(attributes.value("symbolend").toInt(), endSymbol);
    }

    void dragDrawsTheLineBetweenPressAndRelease()
    {
        LineFixture fixture;
        CLineObject *obj = drawLine(fixture.page, OT_SIMPLE_LINE);
        QVERIFY(obj);
        // Compared in scene coordinates, so the check holds wherever the object puts its own
        // origin.
        QCOMPARE(obj->mapToScene(obj->beginPoint()), QPointF(20, 30));
        QCOMPARE(obj->mapToScene(obj->endPoint()), QPointF(120, 90));
        // The rectangle holds both ends with room for the pen.
        const QRectF rect = obj->mapRectToScene(obj->getClientRect());
        QVERIFY(rect.contains(QRectF(20, 30, 100, 60)));
        // The stroke is hit, the empty corner of its rectangle is not.
        QVERIFY(obj->shape().contains(obj->mapFromScene(QPointF(70, 60))));
        // The first point is the middle of the line. At x = 115 the line runs at y = 30 + 95 * 0.6
        // = 87, so a point at y = 35 is far beyond the reach of a pen 4 wide.
        QVERIFY(!obj->shape().contains(obj->mapFromScene(QPointF(115, 35))));
    }

    void clickDrawsALevelLineOfDefaultLength()
    {
        LineFixture fixture;
        auto *obj = dynamic_cast<CLineObject *>(createObject_line(0, -1, true));
        QVERIFY(fixture.page->addObject(obj, QPointF(10, 10), false, false));
        lineMouse(obj, QEvent::GraphicsSceneMousePress, QPointF(0, 0));
        // One unit of travel still counts as a click, so the end is set 100 to the right of the
        // press instead of at the release point.
        lineMouse(obj, QEvent::GraphicsSceneMouseRelease, QPointF(1, 0));
        const QPointF begin = obj->mapToScene(obj->beginPoint());
        const QPointF end = obj->mapToScene(obj->endPoint());
        QCOMPARE(begin, QPointF(10, 10));
        QCOMPARE(end, QPointF(110, 10));
        // Both ends share y = 10, so the height has to come from room left around them.
        QVERIFY(obj->getClientRect().height() > 0);
    }

    void resizingStretchesTheLine()
    {
        LineFixture fixture;
        CLineObject *obj = drawLine(fixture.page, OT_LINE);
        const QRectF before = obj->getClientRect();
        // The ends must keep their share of the rectangle, not their distance from its edge. Only
        // the x share is checked later, as only the width changes.
        const QPointF beginFraction((obj->beginPoint().x() - before.left()) / before.width(),
                                    (obj->beginPoint().y() - before.top()) / before.height());
        obj->setSize(QSizeF(before.width() * 2, before.height()), false, false);
        const QRectF after = obj->getClientRect();
        QCOMPARE(after.width(), before.width() * 2);
        QCOMPARE((obj->beginPoint().x() - after.left()) / after.width(), beginFraction.x());
        // The drag put the ends 100 apart in x. With their shares kept, twice the width makes that
        // 200.
        QCOMPARE(obj->endPoint().x() - obj->beginPoint().x(), 200.0);
    }

    void attributesChangeThePenAndEnds_data()
    {
        QTest::addColumn<QVariantMap>("given");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("pen") << QVariantMap{{"pen_color", QColor(Qt::red)}, {"pen_width", 9}, {"pen_style", 1}} << true
                             << QVariantMap{{"pen_color", QColor(Qt::red)}, {"pen_width", 9}, {"pen_style", 1}};
        QTest::newRow("symbols") << QVariantMap{{"symbolbegin", 4}, {"symbolend", 5}} << true
                                 << QVariantMap{{"symbolbegin", 4}, {"symbolend", 5}};
        // This row and the two below expect a refusal, so their expected values are the fixture's
        // defaults: end symbol 0, blue, width 4.
        QTest::newRow("symbol out of range") << QVariantMap{{"symbolend", 9}} << false
                                             << QVariantMap{{"symbolend", 0}};
        QTest::newRow("colour naming no colour") << QVariantMap{{"pen_color", QColor()}} << false
                                                 << QVariantMap{{"pen_color", QColor(Qt::blue)}};
        QTest::newRow("width out of range") << QVariantMap{{"pen_width", 5000}} << false
                                            << QVariantMap{{"pen_width", 4}};
    }

    void attributesChangeThePenAndEnds()
    {
        QFETCH(QVariantMap, given);
        QFETCH(bool, applied);
        QFETCH(QVariantMap, expected);
        LineFixture fixture;
        CLineObject *obj = drawLine(fixture.page, OT_SIMPLE_LINE);
        // Taken before the change and in scene coordinates, since item coordinates may shift when
        // the rectangle grows for a wider pen.
        const QPointF begin = obj->mapToScene(obj->beginPoint());
        const QPointF end = obj->mapToScene(obj->endPoint());
        QCOMPARE(obj->setAllAttributes(given, true), applied);
        QVariantMap attributes;
        obj->getAllAttributes(attributes);
        // Only the named keys are compared; a change to another attribute would go unnoticed here.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(attributes.value(it.key()), it.value());
        // A wider pen keeps the ends where they were.
        QCOMPARE(obj->mapToScene(obj->beginPoint()), begin);
        QCOMPARE(obj->mapToScene(obj->endPoint()), end);
    }

    void arrowHeadIsDrawnAtTheEnd()
    {
        LineFixture fixture;
        CLineObject *obj = drawLine(fixture.page, OT_ARROW_LINE);
        // renderLine() translates by pos(). At (0, 0) item coordinates equal image pixels, so
        // beginPoint() and endPoint() can be used to pick pixels.
        obj->setPos(QPointF(0, 0), false);
        const QImage image = renderLine(obj, QSize(200, 200));
        const QPointF begin = obj->beginPoint(), end = obj->endPoint();
        const QPointF middle = (begin + end) / 2;
        QCOMPARE(QColor(image.pixel(middle.toPoint())), QColor(Qt::blue));
        // Beside the line near the tip lies the head; the same offset near the begin is empty.
        const QPointF dir = (end - begin) / std::hypot(end.x() - begin.x(), end.y() - begin.y());
        // dir has length 1 and side stands at right angles to it, 4 long. For ends (100, 60)
        // apart, dir is about (0.86, 0.51) and side about (-2.06, 3.43). The pen of width 4
        // reaches 2 to each side, so a blue pixel here must belong to the head.
        const QPointF side(-dir.y() * 4, dir.x() * 4);
        QCOMPARE(QColor(image.pixel((end - dir * 10 + side).toPoint())), QColor(Qt::blue));
        QCOMPARE(QColor(image.pixel((begin + dir * 10 + side).toPoint())), QColor(Qt::white));
    }

    void recordKeepsTheLine_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("line") << int(OT_LINE);
        QTest::newRow("simple line") << int(OT_SIMPLE_LINE);
        QTest::newRow("arrow line") << int(OT_ARROW_LINE);
    }

    void recordKeepsTheLine()
    {
        QFETCH(int, type);
        LineFixture fixture;
        CLineObject *obj = drawLine(fixture.page, type);
        // These values differ from the fixture's defaults, so a copy that merely kept its defaults
        // would fail the comparison below.
        obj->setAllAttributes({{"pen_color", QColor(Qt::magenta)}, {"pen_width", 6}, {"symbolbegin", 2}}, true);
        QByteArray record;
        {
            QDataStream out(&record, QIODevice::WriteOnly);
            QVERIFY(obj->save(out));
        }
        // The copy joins no page and sees no mouse event, so its rectangle and ends can come only
        // from the record.
        auto *copy = new CLineObject(type, -1, false);
        LinePtr copyOwner(copy);
        QDataStream in(record);
        QVERIFY(copy->load(in));
        QCOMPARE(copy->GetType(), type);
        QCOMPARE(copy->getClientRect(), obj->getClientRect());
        QCOMPARE(copy->beginPoint(), obj->beginPoint());
        QCOMPARE(copy->endPoint(), obj->endPoint());
        QVariantMap a, b;
        obj->getAllAttributes(a);
        copy->getAllAttributes(b);
        for (const char *key : {"pen_color", "pen_width", "pen_style", "symbolbegin", "symbolend"})
            QCOMPARE(b.value(key), a.value(key));
        // A record cut short loads nothing.
        auto *cut = new CLineObject(type, -1, false);
        LinePtr cutOwner(cut);
        // Four bytes are missing at the end, so the beginning still reads well and load() has to
        // notice the shortage late.
        QDataStream shortIn(record.left(record.size() - 4));
        QVERIFY(!cut->load(shortIn));
    }
};

VMC_TEST_CLASS(TestKvObjectsLines)
#include "tst_kvobjects_lines.moc"
