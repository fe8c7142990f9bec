/*
 * Tests the page background fill and the colour curve. A fill gets its content through setData or
 * setImage, travels as a binary stream, as JSON or inside a QVariant, and finally becomes a QBrush
 * for a given rectangle. A curve is set up with an area and two end anchors, takes further anchors
 * in area, 0 to 255 or 0 to 1 coordinates, and yields a map from input to output values. Both
 * parts check the refusals as closely as the successes, since callers depend on what state is left
 * after them.
 */
#include "JsonTestSupport.h"
#include "TestMain.h"

#include "framework/CubicSplineData.h"
#include "framework/PageBgProp.h"

#include <QBuffer>
#include <QDataStream>
#include <QJsonDocument>
#include <QTest>

namespace {

// Builds one fill per type for the tests below, which rely on its exact values: byteLayout on the
// colour fill, the damaged stream rows on the gradient, brushes on the disabled pixmap. A type
// without a case of its own gets setData with an empty map.
CPageBgProp sampleFill(int type)
{
    CPageBgProp fill;
    fill.m_bPageBackground = true;
    fill.m_nSourceKind = 1;
    switch (type) {
    case CPageBgProp::FillColor:
        fill.setData(type, {{QStringLiteral("color"), QStringLiteral("#336699")},
                            {QStringLiteral("alpha"), 0.5},
                            {QStringLiteral("action"), QStringLiteral("confirm")}});
        break;
    case CPageBgProp::FillGradient:
        // The stops are passed as JSON text and in falling order, 0.8 before 0.2. The gradient
        // test passes them as a list of maps, so setData has to take both forms.
        fill.setData(type, {{QStringLiteral("stops"),
                             js("[{'position':0.8,'color':'#8000ff'},{'position':0.2,'color':'#00ffff'}]")},
                            {QStringLiteral("type"), 2},
                            {QStringLiteral("beginPos"), QStringLiteral("0.25,0.75")},
                            {QStringLiteral("endPos"), QStringLiteral("1,0")}});
        break;
    case CPageBgProp::FillLocalPicture:
        fill.setData(type, {{QStringLiteral("image"), QStringLiteral("/pictures/bg.png")}});
        fill.setUseTransparentImage(true);
        break;
    case CPageBgProp::FillPixmap: {
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(QColor(1, 2, 3, 4));
        // No type is passed here: setImage itself switches the fill to the pixmap type, which the
        // round trip confirms through fillType.
        fill.setImage(image);
        fill.setFillEnable(false);
        break;
    }
    default:
        fill.setData(type, {});
        break;
    }
    return fill;
}

// The tests read these bytes with a default QDataStream, so the writer must stay on the default
// version and byte order too; otherwise the hand-counted offsets and the reads in byteLayout would
// no longer match.
QByteArray bytesOf(const CPageBgProp &fill)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    fill.save(out);
    return bytes;
}

} // namespace

class PageBgPropTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrips_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("none") << 0;
        QTest::newRow("colour") << 1;
        QTest::newRow("gradient") << 2;
        QTest::newRow("local picture") << 3;
        QTest::newRow("pixmap") << 5;
    }

    void roundTrips()
    {
        QFETCH(int, type);
        const CPageBgProp fill = sampleFill(type);
        QCOMPARE(fill.fillType(), type);

        const QByteArray bytes = bytesOf(fill);
        QDataStream in(bytes);
        CPageBgProp read;
        QVERIFY(read.load(in));
        QCOMPARE(read, fill);
        // Loading must consume exactly what save wrote. A field left unread would not show in the
        // comparison if its default happened to match, but would shift whatever follows in a
        // longer stream.
        QVERIFY(in.atEnd());

        CPageBgProp fromJson;
        QVERIFY(fromJson.fromJson(fill.toJson()));
        QCOMPARE(fromJson, fill);

        // Through QVariant, as object parameter maps carry it.
        QByteArray variantBytes;
        {
            QDataStream out(&variantBytes, QIODevice::WriteOnly);
            // QVariant stores a custom type by its name and looks that name up when reading, so
            // this works only while the type and its stream operators are registered.
            out << QVariant::fromValue(fill);
        }
        QDataStream variantIn(variantBytes);
        QVariant back;
        variantIn >> back;
        QCOMPARE(back.value<CPageBgProp>(), fill);
    }

    // Fixes the order and width of the stored fields, which a round trip cannot do, because save
    // and load could change together and still agree.
    void byteLayout()
    {
        const QByteArray bytes = bytesOf(sampleFill(CPageBgProp::FillColor));
        QDataStream in(bytes);
        quint16 version = 0;
        bool page = false;
        qint32 source = 0;
        qint32 type = 0;
        bool enabled = false;
        // The flags start out opposite to the values expected, so a read that never happened
        // cannot pass for a correct one.
        bool transparent = true;
        QColor color;
        in >> version >> page >> source >> type >> enabled >> transparent >> color;
        QCOMPARE(version, quint16(1));
        QVERIFY(page);
        QCOMPARE(source, 1);
        QCOMPARE(type, 1);
        QVERIFY(enabled);
        QVERIFY(!transparent);
        // An alpha of 0.5 gives 0.5 * 255 = 127.5, rounded up to 128.
        QCOMPARE(color, QColor(0x33, 0x66, 0x99, 128));
    }

    // The name must lead to the same id that qMetaTypeId gives, since streamed variants are
    // resolved by name.
    void registeredMetaType()
    {
        QVERIFY(QMetaType::type("CPageBgProp") != QMetaType::UnknownType);
        QCOMPARE(QMetaType::type("CPageBgProp"), qMetaTypeId<CPageBgProp>());
    }

    void damagedBytesLeaveTheRecord_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = bytesOf(sampleFill(CPageBgProp::FillGradient));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QByteArray version = good;
        // The version is a big-endian 16-bit number, so byte 1 is its low half: 00 01 turns into
        // 00 09, version 9.
        version[1] = 9;
        QTest::newRow("unknown version") << version;
        // Stop count at its offset: 2 + 1 + 4 + 4 + 1 + 1 + 11 (colour) + 4 + 16 + 16.
        QByteArray count = good;
        const int offset = 2 + 1 + 4 + 4 + 1 + 1 + 11 + 4 + 16 + 16;
        // This is the highest byte of the count, which turns 2 stops into more than two billion.
        // Loading has to fail on that without reserving memory for them all.
        count[offset] = char(0x7f);
        QTest::newRow("huge stop count") << count;
    }

    void damagedBytesLeaveTheRecord()
    {
        QFETCH(QByteArray, bytes);
        const CPageBgProp before = sampleFill(CPageBgProp::FillColor);
        CPageBgProp fill = before;
        QDataStream in(bytes);
        // A failed load must leave the target untouched, so values may be taken over only once
        // everything has been read. It must also mark the stream as bad: with the unknown version
        // the bytes themselves are readable, so QDataStream would report no error by itself.
        QVERIFY(!fill.load(in));
        QCOMPARE(fill, before);
        QVERIFY(in.status() != QDataStream::Ok);
    }

    // Alpha comes either as a whole number from 0 to 255 or as a fraction of 1. A double up to 1.0
    // is a fraction, so 0.25 gives 63.75, rounded to 64, while 200.0 is taken as it is. Text
    // follows the same split, and 900 is cut to 255.
    void setDataAlphaForms_data()
    {
        QTest::addColumn<QVariant>("alpha");
        QTest::addColumn<int>("expected");
        QTest::newRow("integer") << QVariant(128) << 128;
        QTest::newRow("fraction") << QVariant(0.25) << 64;
        QTest::newRow("one as double is opaque") << QVariant(1.0) << 255;
        QTest::newRow("large double read as 0-255") << QVariant(200.0) << 200;
        QTest::newRow("text integer") << QVariant(QStringLiteral("10")) << 10;
        QTest::newRow("text fraction") << QVariant(QStringLiteral("0.5")) << 128;
        QTest::newRow("out of range") << QVariant(900) << 255;
        QTest::newRow("absent keeps the colour's") << QVariant() << 255;
    }

    void setDataAlphaForms()
    {
        QFETCH(QVariant, alpha);
        QFETCH(int, expected);
        CPageBgProp fill;
        QVariantMap data{{QStringLiteral("color"), QStringLiteral("#102030")}};
        // An invalid variant stands for a missing key, so nothing is inserted and the alpha of
        // #102030, which is opaque, stays.
        if (alpha.isValid())
            data.insert(QStringLiteral("alpha"), alpha);
        fill.setData(1, data);
        QCOMPARE(fill.color().alpha(), expected);
        QCOMPARE(fill.color().rgb(), QColor(0x10, 0x20, 0x30).rgb());
    }

    // The separate alpha is applied to the stops, the stops are sorted by position, and a position
    // text that cannot be read falls back to its default: (0,0) for the start, as (1,1) for the
    // absent end.
    void gradientData()
    {
        CPageBgProp fill;
        const QVariantList stops{QVariantMap{{QStringLiteral("position"), 1.0}, {QStringLiteral("color"), QStringLiteral("#ff0000")}},
                                 QVariantMap{{QStringLiteral("position"), 0.0}, {QStringLiteral("color"), QStringLiteral("#0000ff")}}};
        fill.setData(2, {{QStringLiteral("stops"), stops}, {QStringLiteral("alpha"), 0.5},
                         {QStringLiteral("beginPos"), QStringLiteral("nonsense")}});
        QCOMPARE(fill.stops().size(), 2);
        QCOMPARE(fill.stops().first().first, 0.0); // sorted
        QCOMPARE(fill.stops().first().second.alpha(), 128);
        QCOMPARE(fill.beginPos(), QPointF(0, 0));
        QCOMPARE(fill.endPos(), QPointF(1, 1));
    }

    void brushes()
    {
        const QRectF rect(100, 50, 200, 100);
        QCOMPARE(sampleFill(1).createBrushByProp(true, rect).color(), QColor(0x33, 0x66, 0x99, 128));

        CPageBgProp transparent;
        transparent.m_bPageBackground = true;
        // A fill without content paints a texture only when the argument and m_bPageBackground are
        // both true; with either one false there is no brush.
        QCOMPARE(transparent.createBrushByProp(true, rect).style(), Qt::TexturePattern);
        QCOMPARE(transparent.createBrushByProp(false, rect).style(), Qt::NoBrush);
        transparent.m_bPageBackground = false;
        QCOMPARE(transparent.createBrushByProp(true, rect).style(), Qt::NoBrush);

        CPageBgProp linear;
        linear.setData(2, {{QStringLiteral("stops"), js("[{'position':0,'color':'#000000'}]")},
                           {QStringLiteral("beginPos"), QStringLiteral("0,0.5")},
                           {QStringLiteral("endPos"), QStringLiteral("1,0.5")}});
        // Start and end are fractions of the rectangle: (0,0.5) becomes (100 + 0 * 200, 50 + 0.5 *
        // 100) = (100,100), and (1,0.5) becomes (300,100).
        const QBrush brush = linear.createBrushByProp(false, rect);
        QCOMPARE(brush.style(), Qt::LinearGradientPattern);
        // The cast is valid only because the style check above returns from the test for any other
        // pattern. The gradient belongs to the brush, so the brush has to outlive this pointer.
        const auto *gradient = static_cast<const QLinearGradient *>(brush.gradient());
        QCOMPARE(gradient->start(), QPointF(100, 100));
        QCOMPARE(gradient->finalStop(), QPointF(300, 100));

        CPageBgProp missingPicture;
        missingPicture.setData(3, {{QStringLiteral("path"), QStringLiteral("/nonexistent/x.png")}});
        QCOMPARE(missingPicture.createBrushByProp(false, rect).style(), Qt::NoBrush);

        const CPageBgProp disabled = sampleFill(5);
        QCOMPARE(disabled.createBrushByProp(false, rect).style(), Qt::NoBrush);
    }

    // Unlike load, which keeps the old record, a failed fromJson resets it. Starting from a
    // gradient each time makes leftover values visible.
    void malformedJsonGivesDefaults()
    {
        CPageBgProp fill = sampleFill(2);
        QVERIFY(!fill.fromJson(QJsonObject{{QStringLiteral("fillType"), 9}}));
        QCOMPARE(fill, CPageBgProp());
        fill = sampleFill(2);
        QVERIFY(!fill.fromJson(QJsonObject()));
        QCOMPARE(fill, CPageBgProp());
    }
};

class CubicSplineDataTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultIsIdentity()
    {
        const CCubicSplineData curve;
        QMap<int, int> map;
        curve.getColorMap(map);
        QCOMPARE(map.size(), 256);
        for (int x = 0; x < 256; ++x)
            QCOMPARE(map.value(x), x);
    }

    // The area is 256 wide and 128 high. An anchor needs a minimum distance in x from the existing
    // ones, here 4, and that distance itself is still accepted: x = 4 passes, x = 3 does not.
    void anchorRules_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("inside") << QPoint(128, 40) << true;
        QTest::newRow("too close to the start") << QPoint(3, 40) << false; // within 256/64 = 4
        QTest::newRow("just far enough") << QPoint(4, 40) << true;
        QTest::newRow("left of the area") << QPoint(-1, 10) << false;
        QTest::newRow("above the area") << QPoint(100, 129) << false;
    }

    void anchorRules()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, accepted);
        CCubicSplineData curve;
        curve.init(256, 128, QPoint(0, 0), QPoint(256, 128));
        QCOMPARE(curve.addKeyNode(point) >= 0, accepted);
        QCOMPARE(curve.getKeyNodesPtr()->size(), accepted ? 3 : 2);
    }

    // addKeyNode returns the index in order of x, with the start anchor at 0, so the first two
    // additions get 1 and 2 and the end anchor sits at 3. The end anchors cannot be deleted, and
    // an inner one must stay left of its neighbour.
    void moveAndDelete()
    {
        CCubicSplineData curve;
        curve.init(256, 256, QPoint(0, 0), QPoint(256, 256));
        const int a = curve.addKeyNode(QPoint(100, 50));
        const int b = curve.addKeyNode(QPoint(200, 220));
        QCOMPARE(a, 1);
        QCOMPARE(b, 2);
        QVERIFY(!curve.moveKeyNode(1, QPoint(200, 60))); // reaches the neighbour's x
        QVERIFY(!curve.moveKeyNode(1, QPoint(100, 300))); // leaves the area
        QVERIFY(curve.moveKeyNode(1, QPoint(120, 60)));
        QCOMPARE(curve.getKeyNodesPtr()->at(1), QPoint(120, 60));
        QCOMPARE(curve.getCurlvePointsPtr()->value(120), 60); // the curve passes its anchors
        QVERIFY(!curve.delKeyNode(0));
        QVERIFY(!curve.delKeyNode(3));
        QVERIFY(!curve.delKeyNode(-1));
        QVERIFY(curve.delKeyNode(1));
        QCOMPARE(curve.getKeyNodesPtr()->size(), 3);
    }

    // Offers 19 anchors, from x = 50 to 950, far enough apart for the spacing rule not to refuse
    // them. The two end anchors count towards the limit, hence the - 2.
    void anchorLimit()
    {
        CCubicSplineData curve;
        curve.init(1000, 100, QPoint(0, 0), QPoint(1000, 100));
        int added = 0;
        for (int x = 50; x < 1000; x += 50)
            added += curve.addKeyNode(QPoint(x, 50)) >= 0 ? 1 : 0;
        QCOMPARE(added, CCubicSplineData::kMaxKeyNodes - 2);
        QCOMPARE(curve.getKeyNodesPtr()->size(), CCubicSplineData::kMaxKeyNodes);
    }

    void modelAndRateAnchors()
    {
        CCubicSplineData curve;
        // The area is twice the 0 to 255 range of the model, so model point (0,10) is held as
        // (0,20) and halved again when read back.
        curve.init(510, 510, QPoint(0, 0), QPoint(510, 510));
        curve.setKeyNodesForModel({QPoint(255, 200), QPoint(0, 10), QPoint(128, 64)});
        QCOMPARE(curve.getKeyNodesModelMap(), QList<QPoint>({QPoint(0, 10), QPoint(128, 64), QPoint(255, 200)}));
        QCOMPARE(curve.getKeyNodesPtr()->first(), QPoint(0, 20));
        QMap<int, int> map;
        curve.getColorMap(map);
        QCOMPARE(map.value(0), 10);
        QCOMPARE(map.value(128), 64);
        QCOMPARE(map.value(255), 200);
        // A spline can swing beyond its anchors between them, so the map has to be held to 0 to
        // 255.
        for (int v : map)
            QVERIFY(v >= 0 && v <= 255);

        curve.setKeyNodesForModel({QPoint(5, 5)});
        QCOMPARE(curve.getKeyNodesModelMap(), QList<QPoint>({QPoint(0, 0), QPoint(255, 255)}));

        // Rates from 0 to 1 are scaled to the range, and the point with a NaN is dropped, leaving
        // a falling line. The curve holds one value per x from 0 to 510, both ends included, hence
        // 511.
        curve.setKeyNodesForRate({QPointF(0, 1), QPointF(1, 0), QPointF(qQNaN(), 0.5)});
        QCOMPARE(curve.getKeyNodesModelMap(), QList<QPoint>({QPoint(0, 255), QPoint(255, 0)}));
        QCOMPARE(curve.getCurlvePointsPtr()->size(), 511);
    }
};

VMC_TEST_CLASS(PageBgPropTest)
VMC_TEST_CLASS(CubicSplineDataTest)

#include "tst_values_fill.moc"
