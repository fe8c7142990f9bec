/*
 * Probes a CVPBlock's outline at chosen points and paints the block into an image whose pixels are
 * read back, with no scene or window around it. shapeUp gives a block fixed measures, render turns
 * it into an image, and the colour helpers search that image. The expected points are worked out
 * from the measures in shapeUp, so a change there means reworking the points in the tests. Signal
 * counts come from a spy attached before the setters it watches are called.
 */
#include "TestMain.h"

#include "util/KVAppSetting.h"
#include "vpfront/VPBlock.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Falls back to 1.0 when there is no settings object. notchAndTab scales its horizontal offsets by
// the result, so its points follow the notch when the ratio changes.
double widthRatio()
{
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    return settings ? settings->getObjectWidthRatio() : 1.0;
}

void shapeUp(CVPBlock &block, int type, double w = 200, double h = 40)
{
    block.setBlockType(type);
    block.setCornerRadius(4);
    block.setBuckleDeep(5);
    block.setEmbraceLeftWidth(16);
    block.setEmbraceTopHeight(30);
    block.setEmbraceBottomHeight(16);
    block.setEmbraceSecondHeight(20);
    block.setBgColor(QColor("#4C97FF"));
    block.setPenWidth(2);
    block.setSize(QSizeF(w, h));
}

QImage render(CVPBlock &block)
{
    QImage image(int(block.width()), int(block.height()), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before the alpha checks outside
    // the outline mean anything.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    block.paint(&painter);
    return image;
}

// The lattice is one unit wide at 45 degrees: its pixels are blended.
bool hasLattice(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Red and green above 204 with blue below 160 accept a yellowish blend; white fails on
            // blue and the disabled fill #C5C5C5 (197) on red. The highlight #D7F017 would pass
            // too, so highlighting must be off when this is used.
            if (c.red() > 0xCC && c.green() > 0xCC && c.blue() < 0xA0)
                return true;
        }
    return false;
}

bool hasColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

// The outline, hit test and painting of one block.
class TestBlockShape : public QObject
{
    Q_OBJECT

private slots:
    void freshItemIsEmpty()
    {
        CVPBlock block;
        QVERIFY(block.shapePath().isEmpty());
        QVERIFY(!block.contains(QPointF(0, 0)));
    }

    void outlinesByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("height");
        QTest::addColumn<QPointF>("inside");
        QTest::addColumn<QPointF>("outside");
        // Outside points: beside a rounded corner, in a mouth, beside a rounded end.
        QTest::newRow("stack") << 0 << 40.0 << QPointF(100, 20) << QPointF(0.4, 0.4);
        QTest::newRow("hat") << 1 << 60.0 << QPointF(100, 40) << QPointF(150, 8);
        QTest::newRow("cap") << 2 << 40.0 << QPointF(100, 36) << QPointF(0.4, 39.4);
        QTest::newRow("one mouth") << 3 << 100.0 << QPointF(8, 60) << QPointF(100, 60);
        QTest::newRow("two mouths") << 4 << 140.0 << QPointF(100, 91) << QPointF(100, 110);
        QTest::newRow("mouth, nothing below") << 5 << 100.0 << QPointF(8, 60) << QPointF(100, 60);
        QTest::newRow("condition") << 11 << 40.0 << QPointF(100, 20) << QPointF(3, 3);
        QTest::newRow("reporter") << 12 << 40.0 << QPointF(100, 20) << QPointF(4, 4);
        // Types with no shape: the inside x of -1 is the mark outlinesByType tests for. The
        // outside point is one that type 0 contains at the same size.
        QTest::newRow("unknown") << 7 << 40.0 << QPointF(-1, -1) << QPointF(100, 20);
        QTest::newRow("negative") << -1 << 40.0 << QPointF(-1, -1) << QPointF(100, 20);
    }
    void outlinesByType()
    {
        QFETCH(int, type);
        QFETCH(double, height);
        QFETCH(QPointF, inside);
        QFETCH(QPointF, outside);
        CVPBlock block;
        shapeUp(block, type, 200, height);
        if (inside.x() >= 0) {
            QVERIFY(block.contains(inside));
            const QImage image = render(block);
            QCOMPARE(image.pixelColor(inside.toPoint()), QColor("#4C97FF"));
            // toPoint rounds, so (0.4, 39.4) is checked as pixel (0, 39), the last row of a
            // 40-high image, while contains gets the exact point.
            QCOMPARE(image.pixelColor(outside.toPoint()).alpha(), 0);
        } else {
            QVERIFY(block.shapePath().isEmpty());
        }
        QVERIFY(!block.contains(outside));
    }

    void notchAndTab()
    {
        CVPBlock block;
        shapeUp(block, 0);
        const double wr = widthRatio();
        // p + 20·wr is the middle of the notch and of the tab.
        QVERIFY(!block.contains(QPointF(2 + 20 * wr, 4)));
        // With height 40, buckle depth 5 and pen 2 the body ends at y 33 and this point is at 36,
        // inside the tab; 40·wr is beside the tab at the same height.
        QVERIFY(block.contains(QPointF(2 + 20 * wr, 40 - 5 - 2 + 3)));
        QVERIFY(!block.contains(QPointF(2 + 40 * wr, 40 - 5 - 2 + 3)));
        // Without its notch a mouth block takes the point below the mouth's top.
        CVPBlock loop;
        shapeUp(loop, 3, 200, 100);
        // At height 100 this is y 83. Only the embrace buckle changes between the two checks, so
        // it alone decides whether the block holds the point.
        const QPointF underMouth(16 - 2 + 20 * wr, 100 - 5 - 16 + 2 + 2);
        QVERIFY(!loop.contains(underMouth));
        loop.setEmbraceBuckle(false);
        QVERIFY(loop.contains(underMouth));
    }

    void highlightAndDisabled()
    {
        CVPBlock block;
        shapeUp(block, 0);
        QVERIFY(!hasColour(render(block), QColor("#D7F017")));
        block.setBlockHighLight(true);
        QImage image = render(block);
        QCOMPARE(image.pixelColor(100, 2), QColor("#D7F017"));
        block.setBlockHighLight(false);
        QSignalSpy enabled(&block, &CVPBlock::blockEnabledChanged);
        block.setBlockEnabled(false);
        // The second, equal write must stay silent, unlike a repeated setBlockType in
        // typeWritesAlwaysSignal.
        block.setBlockEnabled(false);
        QCOMPARE(enabled.count(), 1);
        image = render(block);
        QVERIFY(hasColour(image, QColor("#C5C5C5")));
        QVERIFY(hasLattice(image));
        QVERIFY(!hasColour(image, QColor("#4C97FF")));
        // The lattice stays inside the outline.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    void penWidths_data()
    {
        QTest::addColumn<double>("pen");
        QTest::addColumn<bool>("whiteBorder");
        QTest::newRow("none") << 0.0 << false;
        QTest::newRow("2.7 draws 2") << 2.7 << true;
    }
    void penWidths()
    {
        QFETCH(double, pen);
        QFETCH(bool, whiteBorder);
        CVPBlock block;
        shapeUp(block, 12);
        block.setPenWidth(pen);
        const QImage image = render(block);
        // int(2.7) is 2, so row 2 must be white; at pen 0, row 0 must not be. x 100 is mid-width,
        // clear of the rounded ends.
        QCOMPARE(image.pixelColor(100, int(pen)) == QColor(Qt::white), whiteBorder);
    }

    void typeWritesAlwaysSignal()
    {
        CVPBlock block;
        QSignalSpy changed(&block, &CVPBlock::blockTypeChanged);
        block.setBlockType(3);
        block.setBlockType(3);
        QCOMPARE(changed.count(), 2);
    }
};

VMC_TEST_CLASS(TestBlockShape)
#include "tst_block_shape.moc"
