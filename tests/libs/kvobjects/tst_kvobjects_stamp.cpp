/*
 * Checks the stamp object, and the drawing kinds near it, by building them on a page of a test
 * framework and reading back what they hold and paint. Each test makes its own fixture, puts a
 * stamp object with a fixed layout seed on the page, changes parameters and then compares stamp
 * records, pictures or saved bytes. Saved bytes are also patched or cut and loaded again, to show
 * how bad input is met. The undo stack is a single shared instance, so a test that counts steps
 * depends on what was pushed before.
 */
#include "TestMain.h"

#include "ObjectTestKind.h"

#include "framework/FramedRecord.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/ObjectTypes.h"
#include "framework/UndoRedo.h"
#include "kvobjects/ScribbleObjects.h"
#include "kvobjects/ScribbleStampObject.h"
#include "kvobjects/kvobjects.h"

#include <QDataStream>
#include <QPainter>
#include <QGraphicsSceneMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The drawing kinds: scribbles, stamp trails, stamp objects and smart-pen strokes.
CKVRootObject *drawingObject(int type, int kind, bool isNew)
{
    switch (type) {
    case OT_STAMP_SCRIBBLE: return createObject_scribblestamp(0, kind, isNew);
    case OT_SCRIBBLE: return createObject_scribble(0, kind, isNew);
    case OT_BASE_SCRIBBLE: return createObject_basescribble(0, kind, isNew);
    case OT_SMART_PEN: return createObject_smartpen(0, kind, isNew);
    // Other types give null, which documentRoundTrip checks before it adds an object to the page.
    default: return nullptr;
    }
}

// The page pointer is borrowed: the document is made through the framework, and the fixture itself
// deletes neither.
class StampFixture : public fwtest::FrameworkFixture
{
public:
    StampFixture()
    {
        // Passes on the caller's isNew, while the stream creator below fixes it to false, since an
        // object read from a record brings its content with it and is not waiting to be drawn.
        callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *) -> CKVRootObject * {
            return drawingObject(type, int(kind), isNew);
        };
        callback.streamCreator = [](int type, unsigned kind, IKvPage *) -> CKVRootObject * {
            return drawingObject(type, int(kind), false);
        };
        page = GetFramework()->newDocument(0, QString())->getPage(0);
    }
    IKvPage *page = nullptr;
};

QImage stampPic(const QColor &colour, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A stamp object of the given size with one 100 x 100 picture, on the page.
CScribbleStampObj *makeStamp(IKvPage *page, const QSizeF &size, const QList<QImage> &images)
{
    // Made with isNew false, so the object needs no mouse drag to be finished.
    auto *obj = dynamic_cast<CScribbleStampObj *>(createObject_scribblestamp(0, -1, false));
    if (!obj || !page->addObject(obj, QPointF(0, 0), false, false))
        return nullptr;
    obj->setSize(size, false, false);
    obj->setArtPenImages(images);
    // A fixed seed makes random layouts done from here on come out the same in each run.
    obj->setLayoutSeed(11);
    return obj;
}

// Keeps the order of the records, so two equal lists mean the same stamps laid in the same order,
// not just the same set of places.
QList<QPointF> centres(const CScribbleStampObj *obj)
{
    QList<QPointF> out;
    for (const StampRecord &r : obj->stampRecords())
        out.append(QPointF(r.centreX, r.centreY));
    return out;
}

// The stream version is fixed because hugeRectLoads and hostileRecords search these bytes for
// patterns they stream themselves and then load them; writer, pattern and reader must agree on the
// form.
QByteArray stampRecordBytes(CKVRootObject *obj)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    obj->save(out);
    return bytes;
}

} // namespace

// Qt Test runs the private slots as tests and calls the slot with the _data suffix first to fill
// the table for its partner. The partner then runs once per row, so each row starts with a new
// fixture.
class TestStamp : public QObject
{
    Q_OBJECT

private slots:
    void rowLayout_data();
    void rowLayout();
    void randomLayoutInside();
    void stampRatio_data();
    void stampRatio();
    void undoRestoresEverything();
    void reloadKeepsLayout();
    void resizeThreshold();
    void hugeRectLoads();
    void hostileRecords_data();
    void hostileRecords();
    void attributesAndProperties();
    void documentRoundTrip();
    void pictureUnderStampsShows_data();
    void pictureUnderStampsShows();
};

void TestStamp::rowLayout_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("columnSpacing");
    QTest::addColumn<int>("rowSpacing");
    QTest::addColumn<QList<qreal>>("rowX");       // centres along the first row
    QTest::addColumn<int>("rows");
    // Expected centres follow from left edges that start inside the width. On 500 x 300 the edges
    // are 0, 100, 200, 300 and 400, as 500 is already outside, and adding half of 100 gives 50 to
    // 450. Rows start at 0, 100 and 200.
    QTest::newRow("plain rows") << QSize(100, 100) << 0 << 0 << QList<qreal>{50, 150, 250, 350, 450} << 3;
    // A spacing of -80 would give a step of 20, but the step stays at half the picture, 50. The
    // last edge is 450, so the last centre is 500 and that stamp hangs over the right side.
    QTest::newRow("overlap held to half") << QSize(100, 100) << -80 << 0
                                          << QList<qreal>{50, 100, 150, 200, 250, 300, 350, 400, 450, 500} << 3;
    // The column step is 100 + 20 = 120, with the last edge at 480 and its centre at 530. The row
    // step is 150, so rows start at 0 and 150; 300 is outside.
    QTest::newRow("spaced") << QSize(100, 100) << 20 << 50 << QList<qreal>{50, 170, 290, 410, 530} << 2;
    QTest::newRow("tiny picture made 10 x 10") << QSize(4, 6) << 0 << 0
                                               << QList<qreal>{5, 15, 25, 35, 45, 55, 65, 75, 85, 95} << 1;
    // Steps that would not advance move on by one pixel.
    QTest::newRow("no backwards steps") << QSize(1, 20) << -1 << -1 << QList<qreal>{0.5, 1.5, 2.5, 3.5} << 1;
}

// Lays one picture out in rows and compares the centres with the table. Ratio 100 and a zero
// dynamics flag go with the table's numbers, which are worked out from the unscaled picture.
void TestStamp::rowLayout()
{
    QFETCH(QSize, picture);
    QFETCH(int, columnSpacing);
    QFETCH(int, rowSpacing);
    QFETCH(QList<qreal>, rowX);
    QFETCH(int, rows);
    StampFixture fx;
    // Small pictures get a 100 x 10 object, which ten stamps of 10 pixels fill in a single row.
    const QSizeF size = picture.width() < 10 ? QSizeF(100, 10) : QSizeF(500, 300);
    CScribbleStampObj *obj = makeStamp(fx.page, size, {::stampPic(Qt::red, picture.width(), picture.height())});
    QVERIFY(obj);
    obj->setStampParameters({{QStringLiteral("actionMode"), QStringLiteral("order")},
                             {QStringLiteral("stampRatio"), 100},
                             {QStringLiteral("columnSpacing"), columnSpacing},
                             {QStringLiteral("rowSpacing"), rowSpacing},
                             {QStringLiteral("DynamicsBitsetFlag"), 0}});
    const QList<QPointF> got = centres(obj);
    QSet<qreal> ys;
    QList<qreal> firstRow;
    // The first stamp's y marks the first row. The comparison is exact, so stamps of one row must
    // have the very same y, and the set of y values then counts the rows.
    for (const QPointF &c : got) {
        ys.insert(c.y());
        if (c.y() == got.first().y())
            firstRow.append(c.x());
    }
    // The row with negative spacing lists just the first four of many one-pixel steps, so only
    // that many centres are compared.
    if (picture.width() < 10) {
        // 10 x 10 stamps step by 10 (or by one pixel when the spacing would hold them back).
        if (columnSpacing < 0)
            QCOMPARE(firstRow.mid(0, rowX.size()), rowX);
        else
            QCOMPARE(firstRow, rowX);
    } else {
        QCOMPARE(firstRow, rowX);
        QCOMPARE(ys.size(), rows);
        QCOMPARE(got.size(), rowX.size() * rows);
    }
    // Both sides must be at most 10 for the picture to be enlarged: 4 x 6 gives a width of 10,
    // while 1 x 20 keeps its width of 1.
    const qreal stampWidth = picture.width() <= 10 && picture.height() <= 10 ? 10 : picture.width();
    QCOMPARE(obj->stampRecords().first().size.width(), stampWidth);
    QVERIFY(!obj->stampPicture().isNull());
    QCOMPARE(obj->stampPicture().pixelColor(0, 5), QColor(Qt::red));
}

// Checks size, brightness and place of random stamps, and then that a layout can be repeated. The
// two pictures have different widths, so each factor is worked out from the picture its record
// names.
void TestStamp::randomLayoutInside()
{
    StampFixture fx;
    CScribbleStampObj *obj = makeStamp(fx.page, QSizeF(400, 300), {stampPic(Qt::red, 40, 20), stampPic(Qt::blue, 20, 40)});
    QVERIFY(obj);
    obj->setStampParameters({{QStringLiteral("actionMode"), QStringLiteral("random")},
                             {QStringLiteral("stampNum"), 25}});
    QCOMPARE(obj->stampRecords().size(), 25);
    for (const StampRecord &r : obj->stampRecords()) {
        // Size factors 0.5 .. 1.0, brightness darker for the smaller ones.
        const double f = r.size.width() / (r.imageIndex == 0 ? 40.0 : 20.0);
        QVERIFY2(f >= 0.5 - 1e-9 && f <= 1.0 + 1e-9, qPrintable(QString::number(f)));
        // A factor of 0.5 expects -(1 - 0.5) * 128 = -64, and a factor of 1.0 expects 0. The
        // tolerance of 13 just covers one tenth of a factor, 12.8, in case rounding falls on the
        // other side.
        QVERIFY(std::fabs(r.brightness - (-(1 - std::round(f * 10) / 10) * 128)) < 13);
        // Half a pixel of slack is allowed at each edge of the 400 x 300 object.
        QVERIFY(r.centreX - r.size.width() / 2 >= -0.5 && r.centreX + r.size.width() / 2 <= 400.5);
        QVERIFY(r.centreY - r.size.height() / 2 >= -0.5 && r.centreY + r.size.height() / 2 <= 300.5);
    }
    // The same seed lays the same stamps.
    const QList<QPointF> first = centres(obj);
    // Going to 24 and back makes the second call a real change of value, instead of setting the 25
    // that is already there.
    obj->setStampParameters({{QStringLiteral("stampNum"), 24}});
    obj->setStampParameters({{QStringLiteral("stampNum"), 25}});
    QCOMPARE(centres(obj), first);
}

void TestStamp::stampRatio_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<double>("scale");
    QTest::newRow("150") << 150 << 150 << 1.5;
    QTest::newRow("200") << 200 << 200 << 2.0;
    // Ratio and scale part here: the ratio reads 100, but the scale still follows the given value,
    // 300 / 100 = 3.0.
    QTest::newRow("300") << 300 << 100 << 3.0;
    // -1 is kept as 255, the value of its low byte, and the scale follows that: 255 / 100 = 2.55.
    QTest::newRow("-1") << -1 << 255 << 2.55;
}

void TestStamp::stampRatio()
{
    QFETCH(int, value);
    QFETCH(int, ratio);
    QFETCH(double, scale);
    StampFixture fx;
    CScribbleStampObj *obj = makeStamp(fx.page, QSizeF(200, 200), {stampPic(Qt::red, 20, 20)});
    obj->setStampParameters({{QStringLiteral("stampRatio"), value}});
    QCOMPARE(obj->stampRatio(), ratio);
    QCOMPARE(obj->scale(), scale);
}

// Makes four attribute changes, each undone and redone at once, and then undoes the whole chain
// back to the first picture.
void TestStamp::undoRestoresEverything()
{
    StampFixture fx;
    CScribbleStampObj *obj = makeStamp(fx.page, QSizeF(300, 200), {stampPic(Qt::red, 30, 30), stampPic(Qt::green, 30, 30)});
    obj->setStampParameters({{QStringLiteral("actionMode"), QStringLiteral("random")},
                             {QStringLiteral("stampNum"), 12},
                             {QStringLiteral("DynamicsBitsetFlag"), 15}});
    const QImage before = obj->stampPicture();
    const QList<QPointF> laid = centres(obj);
    // Drops earlier steps, so that the closing loop undoes just the changes made below and stops
    // at the state saved in before and laid.
    CUndoRedo::GetInstance()->clear();
    const QList<QVariantMap> changes{{{QStringLiteral("actionMode"), QStringLiteral("order")}},
                                     {{QStringLiteral("stampNum"), 30}},
                                     {{QStringLiteral("DynamicsBitsetFlag"), 0}},
                                     {{QStringLiteral("columnSpacing"), 7}}};
    // Each map holds one attribute and must push exactly one undo step. The redo at the end leaves
    // the change in force, so the next one builds on it.
    for (const QVariantMap &change : changes) {
        const QByteArray state = obj->stampParameterState();
        const QImage picture = obj->stampPicture();
        const int steps = CUndoRedo::GetInstance()->count();
        QVERIFY(obj->setAllAttributes(change, true));
        QCOMPARE(CUndoRedo::GetInstance()->count(), steps + 1);
        QVERIFY(obj->stampParameterState() != state);
        // Another seed: the undo does not lay the stamps out again, it puts them back.
        obj->setLayoutSeed(quint32(100 + steps));
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(obj->stampParameterState(), state);
        QCOMPARE(obj->stampPicture(), picture);
        CUndoRedo::GetInstance()->redo();
    }
    while (CUndoRedo::GetInstance()->canUndo())
        CUndoRedo::GetInstance()->undo();
    QCOMPARE(obj->dynamicsFlag(), quint16(15));
    QVERIFY(obj->isDynamicRatio());
    QCOMPARE(obj->actionMode(), QStringLiteral("random"));
    // The exact earlier picture, though the seed has changed since.
    QCOMPARE(centres(obj), laid);
    QCOMPARE(obj->stampPicture(), before);
}

// Sends the object through the framed form and back. The copy gets no setLayoutSeed call here, so
// equal centres have to come from what the record carries.
void TestStamp::reloadKeepsLayout()
{
    StampFixture fx;
    CScribbleStampObj *obj = makeStamp(fx.page, QSizeF(300, 200), {stampPic(Qt::red, 30, 30), stampPic(Qt::blue, 16, 16)});
    obj->setStampParameters({{QStringLiteral("actionMode"), QStringLiteral("random")},
                             {QStringLiteral("stampNum"), 15}});
    const QImage before = obj->stampPicture();
    FramedRecord framed;
    QVERIFY(FramedRecordIO::fromObject(obj, framed));
    FramedRecord back;
    QCOMPARE(FramedRecordIO::fromBytes(FramedRecordIO::toBytes(framed), back), FramedReadResult::Ok);
    CKVRootObject *copy = FramedRecordIO::createObject(back, fx.page);
    // Reading can also yield a placeholder object, which must not pass for a loaded stamp object.
    QVERIFY(copy && !FramedRecordIO::isPlaceholder(copy));
    auto *loaded = dynamic_cast<CScribbleStampObj *>(copy);
    QVERIFY(loaded);
    QCOMPARE(centres(loaded), centres(obj));
    QCOMPARE(loaded->stampPicture(), before);
    QCOMPARE(loaded->stampImages().size(), 2);
    // Saving the copy must give the same bytes, so a load followed by a save changes nothing in
    // the record.
    QCOMPARE(stampRecordBytes(copy), stampRecordBytes(obj));
    copy->Release();
}

// A change of one pixel, 300 to 301, keeps the old layout, and one of three pixels, 300 to 303,
// marks it as outdated. The exact limit between them is not pinned down here.
void TestStamp::resizeThreshold()
{
    StampFixture fx;
    CScribbleStampObj *obj = makeStamp(fx.page, QSizeF(300, 200), {stampPic(Qt::red, 30, 30)});
    obj->setStampParameters({{QStringLiteral("stampNum"), 10}});
    QVERIFY(!obj->layoutSizeChanged());
    obj->setSize(QSizeF(301, 200), false, false);
    QVERIFY(!obj->layoutSizeChanged());
    obj->setSize(QSizeF(303, 200), false, false);
    QVERIFY(obj->layoutSizeChanged());
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    // Painting is what brings the layout up to date: it clears the mark, and the picture takes the
    // new width of 303.
    obj->paintStampObject(&painter);
    QVERIFY(!obj->layoutSizeChanged());
    QCOMPARE(obj->stampPicture().width(), 303);
}

// A record whose rectangle is far beyond any page lays its stamps out on the
// largest canvas instead of converting the size to whole pixels out of range.
void TestStamp::hugeRectLoads()
{
    StampFixture fx;
    CScribbleStampObj *obj = makeStamp(fx.page, QSizeF(100, 100), {stampPic(Qt::red, 8, 8)});
    QByteArray bytes = stampRecordBytes(obj);
    // Streams two doubles as 16 bytes, the form in which a QSizeF is written, to serve both as
    // search pattern and as replacement.
    const auto doubles = [](double a, double b) {
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_15);
        stream << a << b;
        return out;
    };
    const QByteArray size = doubles(100, 100);
    int patched = 0;
    // Pattern and replacement have the same length, so the fields behind them keep their places,
    // and the search goes on behind each replaced pair.
    for (int at = bytes.indexOf(size); at >= 0; at = bytes.indexOf(size, at + size.size())) {
        bytes.replace(at, size.size(), doubles(3.6e228, 3.6e228));
        ++patched;
    }
    // Without a hit the record would load unchanged and the test would prove nothing.
    QVERIFY(patched > 0);
    CKVRootObject *fresh = createObject_scribblestamp(0, -1, false);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    // Refusing the record is accepted too; if it does load, neither side of the picture may exceed
    // the canvas limit.
    if (fresh->load(in)) {
        auto *stamp = dynamic_cast<CScribbleStampObj *>(fresh);
        QVERIFY(stamp);
        QVERIFY(stamp->stampPicture().width() <= CScribbleStampObj::kMaxCanvasSide);
        QVERIFY(stamp->stampPicture().height() <= CScribbleStampObj::kMaxCanvasSide);
    }
    fresh->Release();
}

void TestStamp::hostileRecords_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<qint32>("count");
    // A count of -1 means that the picture count is left alone, which is why the negative case
    // uses -2. The cut is the number of bytes taken off the end.
    QTest::newRow("truncated") << 9 << qint32(-1);
    QTest::newRow("picture count huge") << 0 << qint32(0x40000000);
    QTest::newRow("picture count negative") << 0 << qint32(-2);
}

void TestStamp::hostileRecords()
{
    QFETCH(int, cut);
    QFETCH(qint32, count);
    StampFixture fx;
    CScribbleStampObj *obj = makeStamp(fx.page, QSizeF(100, 100), {stampPic(Qt::red, 8, 8)});
    QByteArray bytes = stampRecordBytes(obj);
    // Finds the picture count by streaming what the record should hold there, a count of 1 and the
    // picture, and looking for those bytes from the end.
    if (count != -1) {
        QByteArray tail;
        {
            QDataStream out(&tail, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            out << qint32(1) << obj->stampImages().first();
        }
        const int at = bytes.lastIndexOf(tail);
        QVERIFY(at > 0);
        // Overwrites the four bytes of the count in place, so nothing behind it moves. No version
        // is set, as a qint32 has the same form in each of them.
        QDataStream patch(&bytes, QIODevice::ReadWrite);
        patch.device()->seek(at);
        patch << count;
    }
    bytes.chop(cut);
    CKVRootObject *fresh = createObject_scribblestamp(0, -1, false);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    QVERIFY(!fresh->load(in));
    fresh->Release();

    // A stamp list with absurd stamps and a 0 x 0 picture lays nothing out of bounds.
    auto *other = makeStamp(fx.page, QSizeF(100, 100), {QImage(), stampPic(Qt::red, 8, 8)});
    // Of the two pictures given, the null one is dropped and the 8 x 8 one stays.
    QCOMPARE(other->stampImages().size(), 1);
    // Two billion still fits in an int, so the result shows the limit on stamps at work and not an
    // overflow.
    other->setStampParameters({{QStringLiteral("stampNum"), 2000000000}});
    QCOMPARE(other->stampNum(), int(CScribbleStampObj::kMaxStamps));
}

// Checks names and defaults, then two properties set through streams: one that changes parameters
// and one that restricts the object.
void TestStamp::attributesAndProperties()
{
    StampFixture fx;
    CScribbleStampObj *obj = makeStamp(fx.page, QSizeF(100, 100), {stampPic(Qt::red, 8, 6)});
    QCOMPARE(obj->getObjName(), QStringLiteral("Scribble Stamp Object"));
    QCOMPARE(obj->GetGraphicsItemPtr()->type(), 66567);
    QVariantMap attributes;
    QVERIFY(obj->getAllAttributes(attributes));
    QCOMPARE(attributes.value(QStringLiteral("actionMode")).toString(), QStringLiteral("random"));
    QCOMPARE(attributes.value(QStringLiteral("stampNum")).toInt(), 20);
    QCOMPARE(attributes.value(QStringLiteral("isStampRandom")).toBool(), false);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QVariantMap{{QStringLiteral("stampNum"), 5}};
    }
    QDataStream in(bytes);
    // Forgets the notices sent while the object was built, so that the list below holds just those
    // of the next call.
    fx.sink.log.clear();
    // The call returns false although the value is taken over, so the result must not be read as a
    // failure. With false as last argument no undo step is pushed.
    QVERIFY(!obj->SetSpecialProperty(151, in, false));
    QCOMPARE(obj->stampNum(), 5);
    QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
    // The new picture reaches the object's preview and its layer row's thumbnail.
    QStringList notices;
    for (const auto &call : fx.sink.log.calls()) {
        if (call.name == QLatin1String("objectPropertyNotice"))
            notices << call.args.value(1).toString();
    }
    // The order counts as well: the preview notice comes before the one for the layer row.
    QCOMPARE(notices, (QStringList{QString::number(PN_PREVIEW), QStringLiteral("1007")}));

    QByteArray fixed;
    {
        QDataStream out(&fixed, QIODevice::WriteOnly);
        out << qint32(107);
    }
    QDataStream fixedIn(fixed);
    obj->SetSpecialProperty(501, fixedIn, false);
    // The restriction must show in both places, in the object's own answer and in the flags of its
    // graphics item.
    QVERIFY(!obj->canDo(33));
    QVERIFY(!(obj->GetGraphicsItemPtr()->flags() & QGraphicsItem::ItemIsMovable));
}

namespace {

// Calls the mouse handlers directly, without a scene handing out the events. The first point is
// the press, the last the release and those between are moves, so five points give one press,
// three moves and one release.
void drag(CBaseObject *obj, const QList<QPointF> &scenePoints)
{
    for (int i = 0; i < scenePoints.size(); ++i) {
        const QEvent::Type type = i == 0 ? QEvent::GraphicsSceneMousePress
                                  : i + 1 == scenePoints.size() ? QEvent::GraphicsSceneMouseRelease
                                                                : QEvent::GraphicsSceneMouseMove;
        QGraphicsSceneMouseEvent event(type);
        event.setButton(Qt::LeftButton);
        event.setScenePos(scenePoints.at(i));
        // The position is mapped anew for each event, because the object's own coordinates may
        // shift while it is being drawn.
        event.setPos(obj->mapFromScene(scenePoints.at(i)));
        if (type == QEvent::GraphicsSceneMousePress)
            obj->mousePressEvent(&event);
        else if (type == QEvent::GraphicsSceneMouseMove)
            obj->mouseMoveEvent(&event);
        else
            obj->mouseReleaseEvent(&event);
    }
}

} // namespace

// Every drawing kind saved in a document file and opened again looks as drawn.
void TestStamp::documentRoundTrip()
{
    StampFixture fx;
    const QList<QPointF> path{{60, 60}, {90, 80}, {140, 70}, {200, 120}, {260, 100}};
    QList<CKVRootObject *> made;
    for (int type : {int(OT_SCRIBBLE), int(OT_SMART_PEN), int(OT_BASE_SCRIBBLE)}) {
        const int kind = type == OT_BASE_SCRIBBLE ? 103 : -1;
        CKVRootObject *obj = drawingObject(type, kind, true);
        QVERIFY(obj && fx.page->addObject(obj, path.first(), false, false));
        // This kind gets its two pictures before the drag, so that they are at hand while the
        // trail is laid.
        if (type == OT_BASE_SCRIBBLE) {
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                out << QList<QImage>{stampPic(Qt::red, 12, 12), stampPic(Qt::blue, 12, 12)};
            }
            QDataStream in(bytes);
            obj->SetSpecialProperty(SP_STAMP_IMAGES, in, false);
        }
        obj->setMyPenColor(QColor(20, 120, 220));
        drag(dynamic_cast<CBaseObject *>(obj), path);
        QVERIFY(obj->isCreateFinished());
        made.append(obj);
    }
    // The stamp object comes finished from makeStamp and needs no drag.
    CScribbleStampObj *stamp = makeStamp(fx.page, QSizeF(200, 150), {stampPic(Qt::green, 20, 20)});
    stamp->setStampParameters({{QStringLiteral("actionMode"), QStringLiteral("random")}, {QStringLiteral("stampNum"), 9}});
    made.append(stamp);
    // Rendered before saving, as the reference for the reopened page.
    const QImage drawn = fx.page->renderImage(true, true);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drawing.qwd"));
    QCOMPARE(fx.page->getDocument()->save(file), 1);
    IDocument *reopened = GetFramework()->newDocument(0, QString());
    // Starts at -1, so the 0 expected afterwards has to be written by load.
    int detail = -1;
    QImageEx picture;
    QVERIFY(reopened->load(file, true, false, detail, false, picture));
    QCOMPARE(detail, 0);
    IKvPage *page = reopened->getPage(0);
    QList<int> types;
    for (CKVRootObject *obj : page->getAllObjects())
        types.append(obj->GetType());
    // Checked ahead of the pictures, because a missing kind is named here, while the image
    // comparison would only say that something differs.
    for (int type : {int(OT_SCRIBBLE), int(OT_SMART_PEN), int(OT_BASE_SCRIBBLE), int(OT_STAMP_SCRIBBLE)})
        QVERIFY2(types.contains(type), qPrintable(QString::number(type)));
    QCOMPARE(page->renderImage(true, true), drawn);
    GetFramework()->closeDocument(reopened);
}

// The included moc output holds the meta-object code for the class, which is needed here because
// the class is declared in a .cpp file. Slots defined further down belong to the same class and
// are compiled with it.
VMC_TEST_CLASS(TestStamp)
#include "tst_kvobjects_stamp.moc"

void TestStamp::pictureUnderStampsShows_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("rows") << QStringLiteral("order");
    QTest::newRow("random, darkened") << QStringLiteral("random");
}

// Stamps of discs on clear ground, drawn over a green picture on the canvas
// path and into the object's own picture: outside the discs the green shows.
void TestStamp::pictureUnderStampsShows()
{
    QFETCH(QString, mode);
    StampFixture fx;
    // The disc is 20 wide in a 40 x 40 picture, so its radius is a quarter of the stamp's width
    // and a clear border surrounds it.
    QImage disc(40, 40, QImage::Format_ARGB32);
    disc.fill(Qt::transparent);
    {
        QPainter p(&disc);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawEllipse(QRectF(10, 10, 20, 20));
    }
    CScribbleStampObj *obj = makeStamp(fx.page, QSizeF(300, 200), {disc});
    QVERIFY(obj);
    obj->setStampParameters({{QStringLiteral("actionMode"), mode},
                             {QStringLiteral("stampNum"), 30},
                             {QStringLiteral("rowSpacing"), 20},
                             {QStringLiteral("columnSpacing"), 20}});
    QVERIFY(!obj->stampRecords().isEmpty());
    QImage canvas(300, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::green);
    {
        QPainter painter(&canvas);
        obj->paintStampObject(&painter);
    }
    QImage own;
    QVERIFY(obj->getImageCache(own, obj->getClientRect(), 0, 1.0));
    int red = 0;
    // Takes each second pixel both ways, 150 x 100 = 15000 points, since each point is measured
    // against the stamps one by one.
    for (int y = 0; y < 200; y += 2) {
        for (int x = 0; x < 300; x += 2) {
            // Within a disc's inner square only red may show; elsewhere ground.
            bool inDisc = false;
            bool nearDisc = false;
            for (const StampRecord &r : obj->stampRecords()) {
                const double dx = x - r.centreX, dy = y - r.centreY;
                // A full-size stamp of 40 has a disc radius of 10, and one at half size has 5.
                const double radius = r.size.width() / 4;
                inDisc = inDisc || (dx * dx + dy * dy < (radius - 2) * (radius - 2));
                nearDisc = nearDisc || (dx * dx + dy * dy < (radius + 2) * (radius + 2));
            }
            // Points within two pixels of a disc's edge are left out, because smoothing mixes the
            // colours there. A point well inside another disc still counts as red.
            if (nearDisc && !inDisc)
                continue;
            const QColor c = canvas.pixelColor(x, y);
            if (inDisc) {
                // The limit for red leaves room for darkened stamps, whose brightness goes down to
                // about -64.
                QVERIFY(c.red() > 100 && c.green() < 60);
                ++red;
            } else {
                // The ground must be exactly green and the object's own picture fully clear here,
                // so darkening a stamp may not tint its transparent border.
                QVERIFY2(c == QColor(Qt::green), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                QCOMPARE(qAlpha(own.pixel(x, y)), 0);
            }
        }
    }
    // Makes sure that some points really fell inside a disc.
    QVERIFY(red > 0);
    // The layer thumbnail is the object's picture made small, stamps and all.
    const QImage preview = [&] {
        QImage image;
        obj->getPreviewImage(image, 150, 100, true, 0);
        return image;
    }();
    // 150 x 100 is half of 300 x 200 both ways, so the thumbnail keeps the proportions and the
    // covered shares can be compared.
    QCOMPARE(preview.size(), QSize(150, 100));
    // As much is covered as in the object's own picture, in each half.
    auto cover = [](const QImage &image, int fromX, int toX) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = fromX; x < toX; ++x)
                sum += qAlpha(image.pixel(x, y));
        }
        return sum / (255.0 * (toX - fromX) * image.height());
    };
    // Columns 0 to 74 of the thumbnail match 0 to 149 of the large picture, and so on for the
    // second half. Comparing halves notices stamps missing on one side, and the lower limit of
    // 0.01 keeps two empty halves from passing as equal.
    for (int half : {0, 1}) {
        const double small = cover(preview, half * 75, half * 75 + 75);
        const double large = cover(own, half * 150, half * 150 + 150);
        QVERIFY2(large > 0.01 && std::fabs(small - large) < 0.02, qPrintable(QStringLiteral("%1 %2").arg(small).arg(large)));
    }
}
