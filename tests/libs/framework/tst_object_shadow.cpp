/*
 * Paints a test shape onto a white image and samples single pixels to check the shadow drawn from
 * its parameters: where it falls, its colour, how its edge fades and how far the bounding
 * rectangle grows. Parameters go in through setOtherParams, then paint or boundingRect gives the
 * result. The sample points assume a shape of 100 by 50 at the origin, so a change of that size
 * means choosing new points. Each test makes its fixture before its object, so the object is
 * destroyed first.
 */
#include "TestMain.h"

#include "ObjectTestKind.h"

#include <QPainter>
#include <QtTest>

namespace {

QImage paintedWithShadow(fwtest::TestShapeObject &obj)
{
    QImage image(200, 150, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the rows without a shadow, like the half-transparent
    // one, count on white underneath.
    image.fill(Qt::white);
    QPainter painter(&image);
    obj.paint(&painter, nullptr, nullptr);
    return image;
}

// Compares each channel on its own and ignores alpha. A difference equal to the tolerance passes,
// so an expected 127 accepts 115 to 139.
bool near(QRgb pixel, const QColor &colour, int tolerance = 12)
{
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
           && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

} // namespace

// Objects cast the shadow their "shadow_*" parameters describe.
class TestObjectShadow : public QObject
{
    Q_OBJECT

private slots:
    void shadowFollowsItsParameters_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QPoint>("inShadow");
        QTest::addColumn<QColor>("expected");
        // With offset (20, 30) the shadow covers x 20 to 120 and y 30 to 80. This point lies 10
        // inside its right and bottom edges, yet outside the object, which ends at (100, 50).
        const QPoint below(110, 70);
        QTest::newRow("offset") << QVariantMap{{"shadow_enable", true}, {"shadow_color", "#FF00FF00"},
                                               {"shadow_offsetX", 20}, {"shadow_offsetY", 30}}
                                << below << QColor(0, 255, 0);
        QTest::newRow("colour as a colour") << QVariantMap{{"shadow_enable", true}, {"shadow_color", QColor(Qt::blue)},
                                                           {"shadow_offsetX", 20}, {"shadow_offsetY", 30}}
                                            << below << QColor(0, 0, 255);
        // The relative offset of 0 would leave the shadow behind the object and this point white.
        QTest::newRow("absolute offset wins") << QVariantMap{{"shadow_enable", true}, {"shadow_color", "#FF00FF00"},
                                                             {"shadow_offsetX", 0}, {"shadow_offsetY", 0},
                                                             {"shadow_absoffsetX", 20}, {"shadow_absoffsetY", 30}}
                                              << below << QColor(0, 255, 0);
        // Here -1 counts as not given. Taken literally, it would put the shadow at (-1, -1) and
        // miss the point.
        QTest::newRow("unset absolute offset") << QVariantMap{{"shadow_enable", true}, {"shadow_color", "#FF00FF00"},
                                                              {"shadow_offsetX", 20}, {"shadow_offsetY", 30},
                                                              {"shadow_absoffsetX", -1}, {"shadow_absoffsetY", -1}}
                                               << below << QColor(0, 255, 0);
        // Half-transparent black over white.
        QTest::newRow("colour naming no colour") << QVariantMap{{"shadow_enable", true}, {"shadow_color", "nocolour"},
                                                                {"shadow_offsetX", 20}, {"shadow_offsetY", 30}}
                                                 << below << QColor(127, 127, 127);
        QTest::newRow("off") << QVariantMap{{"shadow_enable", false}, {"shadow_color", "#FF00FF00"},
                                            {"shadow_offsetX", 20}, {"shadow_offsetY", 30}}
                             << below << QColor(Qt::white);
        QTest::newRow("no shadow keys") << QVariantMap{{"object_name", "plain"}} << below << QColor(Qt::white);
    }

    void shadowFollowsItsParameters()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QPoint, inShadow);
        QFETCH(QColor, expected);
        fwtest::FrameworkFixture fixture;
        fwtest::TestShapeObject obj;
        obj.setOtherParams(params, false);
        const QImage image = paintedWithShadow(obj);
        QVERIFY2(near(image.pixel(inShadow), expected), qPrintable(QColor(image.pixel(inShadow)).name()));
        // The object lies over its shadow, and far away nothing is drawn.
        QVERIFY(near(image.pixel(25, 25), Qt::red));
        // With the shadow on, object and shadow overlap here, so blue proves the paint order.
        QVERIFY(near(image.pixel(75, 45), Qt::blue));
        QVERIFY(near(image.pixel(190, 140), Qt::white));
    }

    void shadowEdgeIsSoft()
    {
        fwtest::FrameworkFixture fixture;
        fwtest::TestShapeObject obj;
        obj.setOtherParams({{"shadow_enable", true}, {"shadow_color", "#FF000000"}, {"shadow_offsetX", 20},
                            {"shadow_offsetY", 30}},
                           false);
        const QImage image = paintedWithShadow(obj);
        // Across the shadow's right edge at x = 120 the grey climbs from dark to white.
        const int inside = qGray(image.pixel(112, 65));
        // The row y = 65 is 15 away from both the object's bottom at 50 and the shadow's bottom at
        // 80, so the right edge decides these values.
        const int edge = qGray(image.pixel(120, 65));
        const int outside = qGray(image.pixel(129, 65));
        QVERIFY(inside < 40);
        // A hard edge would make this pixel equal one of its neighbours and fail one comparison.
        QVERIFY(edge > inside + 40 && edge < outside - 40);
        QVERIFY(outside > 215);
    }

    void boundsReachTheShadow()
    {
        fwtest::FrameworkFixture fixture;
        fwtest::TestShapeObject obj;
        const QRectF plain = obj.boundingRect();
        obj.setOtherParams(QStringLiteral("shadow_enable"), true);
        // The map is merged into the parameters, so shadow_enable from the call before stays set.
        obj.setOtherParams({{"shadow_offsetX", 40}, {"shadow_offsetY", -30}}, false);
        const QRectF shadowed = obj.boundingRect();
        QVERIFY(shadowed.contains(plain));
        // The shadow spans x 40 to 140 and y -30 to 20, so the bounds must grow upwards as well as
        // to the right.
        QVERIFY(shadowed.contains(QRectF(40, -30, 100, 50)));
        obj.setOtherParams(QStringLiteral("shadow_enable"), false);
        // The offsets are still set; switching the shadow off must be enough to shrink the bounds
        // again.
        QCOMPARE(obj.boundingRect(), plain);
    }
};

VMC_TEST_CLASS(TestObjectShadow)
#include "tst_object_shadow.moc"
