/*
 * Checks ThBlurMoreEx, which blurs an image in place and returns false for one it will not handle.
 * Several tests light a single pixel on an empty background, blur, then read pixels near and far
 * to see where the light went. Each test builds its own images, so they share no state.
 */
#include "TestMain.h"

#include <qimageex/QImageEx.h>
#include <zozada/Blur.h>

#include <QtTest>

namespace {

QImageEx greyImage(int width, int height, uchar value)
{
    QImageEx image(width, height, QImage::Format_Grayscale8);
    image.fill(value);
    return image;
}

} // namespace

class TestBlur : public QObject
{
    Q_OBJECT

private slots:
    void radiusZeroChangesNothing()
    {
        QImageEx image = greyImage(5, 5, 0);
        image.scanLine(2)[2] = 200;
        // A deep copy, so the blur cannot alter the reference; the lone 200 would spread if radius
        // 0 averaged anything.
        const QImage before = image.copy();
        QVERIFY(ThBlurMoreEx(image, 0, false, false, false));
        QCOMPARE(QImage(image), before);
    }

    void refusesNullAndUnknownFormats()
    {
        QImageEx null;
        QVERIFY(!ThBlurMoreEx(null, 3, false, false, false));
        QImageEx rgb888(4, 4, QImage::Format_RGB888);
        rgb888.fill(Qt::red);
        QVERIFY(!ThBlurMoreEx(rgb888, 3, false, false, false));
    }

    void uniformImageStaysUniform()
    {
        // With radius 4 the window of a corner pixel hangs over the edge of the 9 by 7 image.
        // Counting the outside as black would pull the edges below 137.
        QImageEx image = greyImage(9, 7, 137);
        QVERIFY(ThBlurMoreEx(image, 4, false, false, false));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(int(image.constScanLine(y)[x]), 137);
    }

    void dotReachesExactlyTheRadius_data()
    {
        QTest::addColumn<int>("radius");
        QTest::newRow("1") << 1;
        QTest::newRow("3") << 3;
        QTest::newRow("5") << 5;
        QTest::newRow("negative 4") << -4;
    }

    void dotReachesExactlyTheRadius()
    {
        QFETCH(int, radius);
        const int reach = qAbs(radius);
        QImageEx image = greyImage(21, 21, 0);
        image.scanLine(10)[10] = 255;
        QVERIFY(ThBlurMoreEx(image, radius, false, false, false));
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 21; ++x) {
                // The reach is a square and ignores the sign of the radius: 3 allows light at 7 to
                // 13 on both axes, -4 at 6 to 14. Even 5 ends at 15, clear of the image edge.
                const bool inside = qAbs(x - 10) <= reach && qAbs(y - 10) <= reach;
                if (!inside)
                    QCOMPARE(int(image.constScanLine(y)[x]), 0);
            }
        }
        QVERIFY(image.constScanLine(10)[10] < 255);
        QVERIFY(image.constScanLine(10)[11] > 0);
        QVERIFY(image.constScanLine(9)[9] > 0);
    }

    void keepAlphaLeavesAlphaAlone()
    {
        QImageEx image(9, 9, QImage::Format_ARGB32);
        image.fill(qRgba(0, 0, 0, 0));
        image.setPixel(4, 4, qRgba(255, 255, 255, 255));
        QVERIFY(ThBlurMoreEx(image, 2, true, false, false));
        QCOMPARE(qAlpha(image.pixel(4, 4)), 255);
        QCOMPARE(qAlpha(image.pixel(3, 4)), 0);
        // Colour spreads although alpha stays 0 here; ARGB32 is not premultiplied, so a pixel can
        // hold both.
        QVERIFY(qRed(image.pixel(3, 4)) > 0);

        QImageEx all(9, 9, QImage::Format_ARGB32);
        all.fill(qRgba(0, 0, 0, 0));
        all.setPixel(4, 4, qRgba(255, 255, 255, 255));
        QVERIFY(ThBlurMoreEx(all, 2, false, false, false));
        QVERIFY(qAlpha(all.pixel(3, 4)) > 0);
    }

    void directionFlags()
    {
        // The fourth argument limits the blur to rows, the fifth to columns: light travels two
        // pixels along that axis and none crosses to the neighbouring line.
        QImageEx rows = greyImage(9, 9, 0);
        rows.scanLine(4)[4] = 255;
        QVERIFY(ThBlurMoreEx(rows, 2, false, true, false));
        QVERIFY(rows.constScanLine(4)[2] > 0);
        QCOMPARE(int(rows.constScanLine(3)[4]), 0);

        QImageEx columns = greyImage(9, 9, 0);
        columns.scanLine(4)[4] = 255;
        QVERIFY(ThBlurMoreEx(columns, 2, false, false, true));
        QVERIFY(columns.constScanLine(2)[4] > 0);
        QCOMPARE(int(columns.constScanLine(4)[3]), 0);
    }

    void indexedMaskBlursItsBytes()
    {
        QImageEx mask(6, 1, QImage::Format_Indexed8);
        QVector<QRgb> greys;
        for (int i = 0; i < 256; ++i)
            greys << qRgb(i, i, i);
        mask.setColorTable(greys);
        const uchar values[6] = {0, 0, 255, 255, 0, 0};
        memcpy(mask.scanLine(0), values, 6);
        QVERIFY(ThBlurMoreEx(mask, 1, false, false, false));
        QVERIFY(mask.constScanLine(0)[1] > 0);
        // Pixel 5 is two away from the last 255, at pixel 3, so radius 1 must not reach it.
        QCOMPARE(int(mask.constScanLine(0)[5]), 0);
        QCOMPARE(mask.colorTable(), greys);
    }
};

VMC_TEST_CLASS(TestBlur)
#include "tst_blur.moc"
