// The slice object's model: automatic slices and numbering, the three
// persistent forms (object stream, JSON member, byte array) with damaged and
// hostile input, and the page-size changes.

#include "SliceFixture.h"
#include "TestMain.h"

#include <framework/BaseObject.h>
#include <framework/ObjectTypes.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <limits>

namespace {

// Writes the binary form, a 32-bit count followed by the records. The count is a separate argument
// and is not taken from records, so a test can make it lie; cutBytes then removes bytes from the
// end to leave the last record incomplete.
QByteArray modelBlock(qint32 count, const SliceList &records, int cutBytes = 0)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << count;
    for (const CSliceItem &item : records)
        CZoSliceObj::writeRecord(out, item);
    bytes.chop(cutBytes);
    return bytes;
}

// Builds one array element with all nine keys as compact JSON; drop takes keys out again to make
// an incomplete one.
QString modelSliceJson(int x, int y, int w, int h, const QStringList &drop = {})
{
    QJsonObject object{{"rcSliceX", x},   {"rcSliceY", y},      {"rcSliceW", w},       {"rcSliceH", h},
                       {"type", 1},       {"index", 0},         {"bSelect", false},    {"visible", true},
                       {"bSplit", false}};
    for (const QString &key : drop)
        object.remove(key);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Every page pixel lies in exactly one slice.
bool modelTiles(const SliceList &all, int w, int h)
{
    // Counts for each pixel how many slices cover it, so a gap (0) and an overlap (2 or more) both
    // fail. Slices are clipped to the page first, which keeps the index inside the vector. right()
    // and bottom() of a QRect are the last pixels inside it, hence the <= in the loops; an empty
    // intersection runs no loop.
    QVector<int> cover(w * h, 0);
    for (const CSliceItem &item : all) {
        const QRect r = item.rcSlice & QRect(0, 0, w, h);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ++cover[y * w + x];
    }
    return std::all_of(cover.begin(), cover.end(), [](int n) { return n == 1; });
}

} // namespace

// The tests build their own scenes on the fixture's 200 x 100 page. A recurring pattern is to give
// the object a known user slice, feed it input, and then compare userSlices(), so that both a lost
// slice and a wrongly accepted one are noticed.
class TestSliceModel : public QObject
{
    Q_OBJECT

private slots:
    void newObjectHoldsOnePageSlice();
    void automaticSlices_data();
    void automaticSlices();
    void twoSlicesWithOneCornerNumberTheLastEntry();

    void streamRoundTripFieldByField();
    void objectSaveAndLoad();
    void recordWithoutSlicesLoadsNoSlices();
    void jsonRoundTrip();
    void jsonSkipsIncompleteElements();
    void damagedJsonChangesNothing_data();
    void damagedJsonChangesNothing();

    void byteArrayCountZeroEmptiesSlices();
    void emptyByteArrayChangesNothing();
    void damagedRecordsChangeNothing_data();
    void damagedRecordsChangeNothing();
    void hugeRectangleIsDroppedTheRestLoads();

    void cropRemovesAndClamps();
    void scalePreviewAppliedAndCancelled();
};

void TestSliceModel::newObjectHoldsOnePageSlice()
{
    SliceScene s;
    QCOMPARE(s.obj->GetType(), int(OT_SLICE));
    QCOMPARE(s.obj->userSlices().size(), 0);
    // The page slice is automatic: it appears in allSlices() while userSlices() stays empty.
    QCOMPARE(s.obj->allSlices().size(), 1);
    QCOMPARE(s.obj->allSlices().first().rcSlice, QRect(0, 0, 200, 100));
    QCOMPARE(s.obj->allSlices().first().type, int(CSliceItem::AUTO_SLICE));
    QCOMPARE(s.obj->allSlices().first().index, 0);
    QVERIFY(!s.obj->hasCutSlice());
}

void TestSliceModel::automaticSlices_data()
{
    QTest::addColumn<QList<QRect>>("users");
    QTest::addColumn<QList<QRect>>("expected");
    QTest::addColumn<bool>("tiles");

    // Takes the first and the last pixel, both inside, so that neighbours read as n and n + 1:
    // pts(0, 0, 199, 19) is 200 x 20.
    const auto pts = [](int x0, int y0, int x1, int y1) { return QRect(QPoint(x0, y0), QPoint(x1, y1)); };
    QTest::newRow("none") << QList<QRect>{} << QList<QRect>{QRect(0, 0, 200, 100)} << true;
    // The expected order is by top edge and then by left edge. The strip above takes the full
    // width down to y = 19; from y = 20 the left and right strips run to the bottom of the page,
    // and the part below the slice is just as wide as the slice, 50 to 99.
    QTest::newRow("one inside") << QList<QRect>{pts(50, 20, 99, 59)}
                                << QList<QRect>{pts(0, 0, 199, 19), pts(0, 20, 49, 99), pts(50, 20, 99, 59),
                                                pts(100, 20, 199, 99), pts(50, 60, 99, 99)}
                                << true;
    QTest::newRow("top-left corner") << QList<QRect>{pts(0, 0, 49, 39)}
                                     << QList<QRect>{pts(0, 0, 49, 39), pts(50, 0, 199, 99), pts(0, 40, 49, 99)}
                                     << true;
    // One pixel short of the right edge: the last column stays without a slice.
    QTest::newRow("gap W-2") << QList<QRect>{pts(50, 20, 198, 59)}
                             << QList<QRect>{pts(0, 0, 199, 19), pts(0, 20, 49, 99), pts(50, 20, 198, 59),
                                             pts(50, 60, 198, 99)}
                             << false;
    // The counterpart of the row above: a right edge at 197 leaves the two columns 198 and 199,
    // which do get a slice. With 198 just column 199 is left, and its 80 pixels from y = 20 down
    // stay uncovered, so that row expects no full tiling.
    QTest::newRow("gap W-3") << QList<QRect>{pts(50, 20, 197, 59)}
                             << QList<QRect>{pts(0, 0, 199, 19), pts(0, 20, 49, 99), pts(50, 20, 197, 59),
                                             pts(198, 20, 199, 99), pts(50, 60, 197, 99)}
                             << true;
    // Two user slices that touch in one point leave two quarters, which must come out as two
    // separate automatic slices between them in the list.
    QTest::newRow("meeting at corners") << QList<QRect>{pts(0, 0, 99, 49), pts(100, 50, 199, 99)}
                                        << QList<QRect>{pts(0, 0, 99, 49), pts(100, 0, 199, 49), pts(0, 50, 99, 99),
                                                        pts(100, 50, 199, 99)}
                                        << true;
}

void TestSliceModel::automaticSlices()
{
    QFETCH(QList<QRect>, users);
    QFETCH(QList<QRect>, expected);
    QFETCH(bool, tiles);

    SliceScene s;
    s.setUsers(users);
    const SliceList all = s.obj->allSlices();
    // Compares the order as well as the rectangles, since the index of a slice is its place in
    // this list.
    QCOMPARE(rectsOf(all), expected);
    for (int i = 0; i < all.size(); ++i) {
        QCOMPARE(all.at(i).index, i);
        // A type of 1 marks a user slice and 0 an automatic one; the rectangle tells which is
        // expected.
        QCOMPARE(all.at(i).type, users.contains(all.at(i).rcSlice) ? 1 : 0);
    }
    QCOMPARE(modelTiles(all, 200, 100), tiles);
}

// The second of two slices with one corner is never the current slice of the
// sweep, and the numbering gives the last entry the last number.
void TestSliceModel::twoSlicesWithOneCornerNumberTheLastEntry()
{
    SliceScene s;
    s.setUsers({QRect(10, 10, 30, 30), QRect(10, 10, 50, 20)});
    const SliceList all = s.obj->allSlices();
    QCOMPARE(all.last().index, all.size() - 1);
    QCOMPARE(s.obj->userSlices().size(), 2);
    // An index of -1 is let through, as the sweep may leave an entry without a number. What must
    // not happen is an index at or past the end of the list.
    for (const CSliceItem &item : all)
        QVERIFY(item.index >= -1 && item.index < all.size());
}

void TestSliceModel::streamRoundTripFieldByField()
{
    SliceScene a;
    a.setUsers({QRect(10, 10, 40, 30), QRect(100, 50, 20, 20)}, 1);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        QVERIFY(a.obj->streamSlices(out, true));
    }
    // Four bytes for the count and a fixed length for each of the two records: automatic slices
    // are not stored.
    QCOMPARE(bytes.size(), 4 + 2 * CZoSliceObj::kRecordBytes);

    SliceScene b;
    QDataStream in(bytes);
    // For streamSlices true writes and false reads. serializeSlices below is used the other way
    // round, with true for reading.
    QVERIFY(b.obj->streamSlices(in, false));
    QCOMPARE(b.obj->userSlices().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const CSliceItem &x = a.obj->userSlices().at(i);
        const CSliceItem &y = b.obj->userSlices().at(i);
        QCOMPARE(y.rcSlice, x.rcSlice);
        QCOMPARE(y.type, x.type);
        QCOMPARE(y.index, x.index);
        QCOMPARE(y.bSelect, x.bSelect);
        QCOMPARE(y.visible, x.visible);
        QCOMPARE(y.bSplit, x.bSplit);
    }
    // The stream holds no automatic slices, so equal lists show that loading has rebuilt them from
    // the user slices.
    QCOMPARE(rectsOf(b.obj->allSlices()), rectsOf(a.obj->allSlices()));
}

void TestSliceModel::objectSaveAndLoad()
{
    SliceScene a;
    a.setUsers({QRect(20, 20, 30, 30)});
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        QVERIFY(a.obj->save(out));
    }
    SliceScene b;
    QDataStream in(bytes);
    QVERIFY(b.obj->load(in));
    QCOMPARE(rectsOf(b.obj->userSlices()), QList<QRect>{QRect(20, 20, 30, 30)});
}

// A record written before the object kept slices has only the base part.
void TestSliceModel::recordWithoutSlicesLoadsNoSlices()
{
    // A plain base object writes the older form. The slice object then meets the end of the data
    // where its count would start, and load has to take that as no slices and not as an error.
    CBaseObject base(0, false);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        QVERIFY(base.save(out));
    }
    SliceScene s;
    QDataStream in(bytes);
    QVERIFY(s.obj->load(in));
    QVERIFY(s.obj->userSlices().isEmpty());
    QCOMPARE(s.obj->allSlices().size(), 1);
}

void TestSliceModel::jsonRoundTrip()
{
    SliceScene a;
    a.setUsers({QRect(5, 6, 30, 20), QRect(100, 50, 20, 10)}, 0);
    QJsonObject json;
    QVERIFY(a.obj->saveJson(json));
    // The object adds a single member of its own to the JSON.
    QCOMPARE(json.keys(), QStringList{QStringLiteral("sliceParam")});
    // The slices are not a nested array: userSlice is a string that holds JSON text, so they are
    // parsed in a second step when loading.
    const QString text = json.value("sliceParam").toObject().value("userSlice").toString();
    QVERIFY(!text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('\n')));
    // QJsonObject keeps its keys sorted, so bSelect comes first whatever the order of insertion.
    // It is true here because the first slice was laid as the selected one.
    QVERIFY(text.startsWith(QStringLiteral("[{\"bSelect\":true,\"bSplit\":false,\"index\":")));

    SliceScene b;
    QVERIFY(b.obj->loadJson(json));
    QCOMPARE(b.obj->userSlices().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const CSliceItem &x = a.obj->userSlices().at(i);
        const CSliceItem &y = b.obj->userSlices().at(i);
        QCOMPARE(y.rcSlice, x.rcSlice);
        QCOMPARE(y.type, x.type);
        QCOMPARE(y.index, x.index);
        QCOMPARE(y.bSelect, x.bSelect);
        QCOMPARE(y.visible, x.visible);
        QCOMPARE(y.bSplit, x.bSplit);
    }
}

void TestSliceModel::jsonSkipsIncompleteElements()
{
    SliceScene s;
    // One element lacks bSplit, one is complete, and two are no objects at all. Bad elements are
    // skipped one by one, so the complete one in their midst must survive and loadJson must still
    // succeed.
    const QString text = QStringLiteral("[%1,%2,7,\"x\"]")
                             .arg(modelSliceJson(10, 10, 20, 20, {QStringLiteral("bSplit")}),
                                  modelSliceJson(50, 50, 20, 20));
    QJsonObject json{{"sliceParam", QJsonObject{{"userSlice", text}}}};
    QVERIFY(s.obj->loadJson(json));
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(50, 50, 20, 20)});
}

void TestSliceModel::damagedJsonChangesNothing_data()
{
    // The rows break the form at successive levels: the member itself, the type of userSlice, and
    // the text inside it.
    QTest::addColumn<QJsonValue>("param");
    QTest::newRow("no userSlice") << QJsonValue(QJsonObject{{"other", 1}});
    QTest::newRow("param no object") << QJsonValue(QStringLiteral("[]"));
    QTest::newRow("userSlice no string") << QJsonValue(QJsonObject{{"userSlice", 12}});
    QTest::newRow("userSlice no array") << QJsonValue(QJsonObject{{"userSlice", "{\"a\":1}"}});
    QTest::newRow("userSlice unparsable") << QJsonValue(QJsonObject{{"userSlice", "[{"}});
}

void TestSliceModel::damagedJsonChangesNothing()
{
    QFETCH(QJsonValue, param);
    SliceScene s;
    s.setUsers({QRect(10, 10, 20, 20)});
    QJsonObject json{{"sliceParam", param}};
    // Unlike the binary forms, a damaged JSON member is reported as success; the old slices
    // staying is the sign that it was passed over.
    QVERIFY(s.obj->loadJson(json));
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(10, 10, 20, 20)});
}

// Undoing back to a page without slices hands over a count of 0.
void TestSliceModel::byteArrayCountZeroEmptiesSlices()
{
    SliceScene s;
    s.setUsers({QRect(10, 10, 20, 20)});
    QByteArray zero = modelBlock(0, {});
    // A count of 0 is valid data and replaces the slices with none, after which the automatic page
    // slice must be back.
    QVERIFY(s.obj->serializeSlices(zero, true));
    QVERIFY(s.obj->userSlices().isEmpty());
    QCOMPARE(rectsOf(s.obj->allSlices()), QList<QRect>{QRect(0, 0, 200, 100)});
}

void TestSliceModel::emptyByteArrayChangesNothing()
{
    SliceScene s;
    s.setUsers({QRect(10, 10, 20, 20)});
    QByteArray empty;
    // An array without a single byte has not even a count. It succeeds like a count of 0 but
    // leaves the slices alone, so the two cases must not be merged.
    QVERIFY(s.obj->serializeSlices(empty, true));
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(10, 10, 20, 20)});
}

void TestSliceModel::damagedRecordsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const SliceList two{userItem(QRect(1, 1, 5, 5)), userItem(QRect(20, 20, 5, 5))};
    // Three bytes are missing from the second record while the first is whole. The block must be
    // refused as a whole, without taking in the good record.
    QTest::newRow("short record") << modelBlock(2, two, 3);
    QTest::newRow("count past the records") << modelBlock(3, two);
    // The count has to be checked against the bytes at hand before it is used: reserving room for
    // 2147483647 records would exhaust the memory.
    QTest::newRow("count 2^31-1") << modelBlock(std::numeric_limits<qint32>::max(), two);
    QTest::newRow("negative count") << modelBlock(-5, two);
    // The length is given because the text starts with a zero byte and would otherwise be taken as
    // empty, which is a different case. Two bytes are half of the count.
    QTest::newRow("count cut") << QByteArray("\x00\x00", 2);
}

void TestSliceModel::damagedRecordsChangeNothing()
{
    QFETCH(QByteArray, bytes);
    SliceScene s;
    s.setUsers({QRect(10, 10, 20, 20)});
    // A refused block must not tell the host of a changed selection either, so the counter is
    // compared afterwards.
    const int selectBefore = s.host.selectChanged;
    QVERIFY(!s.obj->serializeSlices(bytes, true));
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(10, 10, 20, 20)});
    QCOMPARE(s.host.selectChanged, selectBefore);

    // The object stream answers the same way.
    SliceScene t;
    t.setUsers({QRect(10, 10, 20, 20)});
    QDataStream in(bytes);
    QVERIFY(!t.obj->streamSlices(in, false));
    QCOMPARE(rectsOf(t.obj->userSlices()), QList<QRect>{QRect(10, 10, 20, 20)});
}

void TestSliceModel::hugeRectangleIsDroppedTheRestLoads()
{
    CSliceItem huge = userItem(QRect());
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(2);
        // From the smallest to the largest qint32 the distance is 2^32 - 1, more than an int can
        // hold as a width. The fields are written by hand in the layout of a normal record, so the
        // reader finds the start of the second one.
        out << std::numeric_limits<qint32>::min() << std::numeric_limits<qint32>::min()
            << std::numeric_limits<qint32>::max() << std::numeric_limits<qint32>::max();
        out << qint32(1) << qint32(0) << quint8(0) << quint8(1) << quint8(0);
        CZoSliceObj::writeRecord(out, userItem(QRect(30, 30, 10, 10)));
    }
    SliceScene s;
    // The record is complete, just unusable, so it is dropped and reading goes on; a block that is
    // too short is refused instead.
    QVERIFY(s.obj->serializeSlices(bytes, true));
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(30, 30, 10, 10)});

    // Here the right edge does not overflow: -2147483647 + 2147483647 - 1 is -1. The element must
    // be dropped all the same, so a check of the far edge alone would not do.
    const QString text = QStringLiteral("[%1,%2]").arg(modelSliceJson(-2147483647, 0, 2147483647, 5),
                                                       modelSliceJson(1, 2, 3, 4));
    QJsonObject json{{"sliceParam", QJsonObject{{"userSlice", text}}}};
    QVERIFY(s.obj->loadJson(json));
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(1, 2, 3, 4)});
    Q_UNUSED(huge)
}

void TestSliceModel::cropRemovesAndClamps()
{
    SliceScene s;
    s.setUsers({QRect(0, 0, 20, 20), QRect(90, 40, 40, 20), QRect(150, 10, 20, 20)});
    // The page becomes (50, 30)-(149, 79): 100 x 50.
    s.obj->setSize(QSizeF(100, 50));
    // The size is set before the crop in both cases. The crop then moves the slices by the corner
    // of the rectangle: (90, 40) becomes (40, 10). The first slice ends left of x = 50 and the
    // third starts at x = 150, one past the last column, so both go.
    s.obj->cropSlicesToRect(QRect(50, 30, 100, 50));
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(40, 10, 40, 20)});

    SliceScene t;
    t.setUsers({QRect(80, 60, 40, 30)});
    t.obj->setSize(QSizeF(100, 70));
    t.obj->cropSlicesToRect(QRect(0, 0, 100, 70));
    // The slice reached to (119, 89) and is cut at the new last pixel (99, 69), leaving 20 x 10.
    QCOMPARE(rectsOf(t.obj->userSlices()), QList<QRect>{QRect(QPoint(80, 60), QPoint(99, 69))});
}

void TestSliceModel::scalePreviewAppliedAndCancelled()
{
    SliceScene s;
    s.setUsers({QRect(50, 20, 50, 40)});
    s.obj->scaleSlices(400, 200);
    // A second preview starts from the user slices and not from the first preview. From 200 x 100
    // to 100 x 50 the slice (50, 20, 50, 40) is halved to (25, 10, 25, 20); halving the doubled
    // one would have given back the original.
    s.obj->scaleSlices(100, 50);
    QVERIFY(s.obj->isDividePreview());
    // The preview lives in divideSlices(), apart from the user slices, which is what makes the
    // cancelling below possible.
    QVERIFY(rectsOf(s.obj->divideSlices()).contains(QRect(25, 10, 25, 20)));
    // Cancelled: the user slices stay, the size comes back.
    s.obj->adjustSlicesToCanvas(false, QRect(0, 0, 200, 100));
    QVERIFY(!s.obj->isDividePreview());
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(50, 20, 50, 40)});
    QCOMPARE(s.obj->objectSize(), QSizeF(200, 100));

    // Applied: the previewed slices become the slices.
    s.obj->scaleSlices(100, 50);
    // The first argument decides: true takes the preview over, false drops it. The rectangle is
    // the canvas that results, so the object's size must agree with it in both cases.
    s.obj->adjustSlicesToCanvas(true, QRect(0, 0, 100, 50));
    QCOMPARE(rectsOf(s.obj->userSlices()), QList<QRect>{QRect(25, 10, 25, 20)});
    QCOMPARE(s.obj->objectSize(), QSizeF(100, 50));
}

VMC_TEST_CLASS(TestSliceModel)
#include "tst_slicemodel.moc"
