// The stylising kernels (glass, double, difference, relief, classic tone)
// against values worked out by hand on small pictures.

#include "TestMain.h"

#include "framework/ImageKernels.h"

#include <QtTest>

namespace {

QImage row(const QVector<QRgb> &pixels)
{
    QImage image(pixels.size(), 1, QImage::Format_ARGB32);
    for (int x = 0; x < pixels.size(); ++x)
        image.setPixel(x, 0, pixels.at(x));
    return image;
}

// Every pixel tells where it came from: red = x, green = y.
QImage positions(int w, int h, int alpha = 255)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x, y, 7, alpha));
    return image;
}

QVector<int> reds(const QImage &image)
{
    QVector<int> out;
    for (int x = 0; x < image.width(); ++x)
        out.append(qRed(image.pixel(x, 0)));
    return out;
}

} // namespace

class TestStylizeKernels : public QObject
{
    Q_OBJECT

private slots:
    // Each pixel's colour comes from a pixel at most `strength` away; the
    // pattern is the same for the same seed and another for another seed.
    void glassDisplacesWithinItsStrength_data()
    {
        QTest::addColumn<int>("strength");
        QTest::newRow("fine") << 1;
        QTest::newRow("the list's 15") << 15;
        QTest::newRow("wider than the picture") << 90;
    }

    void glassDisplacesWithinItsStrength()
    {
        QFETCH(int, strength);
        const QImage source = positions(60, 40);
        QImage first = source;
        QVERIFY(ImageKernels::frostedGlass(first, strength, 7));
        int moved = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) {
                const QRgb p = first.pixel(x, y);
                QVERIFY(std::abs(qRed(p) - x) <= strength);
                QVERIFY(std::abs(qGreen(p) - y) <= strength);
                QCOMPARE(qBlue(p), 7);
                QCOMPARE(qAlpha(p), 255);
                moved += qRed(p) != x || qGreen(p) != y;
            }
        }
        QVERIFY(moved > 60 * 40 / 3);
        QImage again = source;
        QVERIFY(ImageKernels::frostedGlass(again, strength, 7));
        QCOMPARE(again, first);
        QImage other = source;
        QVERIFY(ImageKernels::frostedGlass(other, strength, 8));
        QVERIFY(other != first);
    }

    // The outline stays: alpha is the pixel's own, and a transparent
    // neighbour lends no colour.
    void glassKeepsAlpha()
    {
        QImage image = positions(20, 20, 255);
        for (int y = 0; y < 20; ++y)
            for (int x = 10; x < 20; ++x)
                image.setPixel(x, y, qRgba(200, 0, 0, 0));
        QVERIFY(ImageKernels::frostedGlass(image, 4, 1));
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const QRgb p = image.pixel(x, y);
                QCOMPARE(qAlpha(p), x < 10 ? 255 : 0);
                if (x < 10)
                    QVERIFY(qRed(p) < 10);
            }
        }
        QImage same = positions(5, 5);
        QVERIFY(ImageKernels::frostedGlass(same, 0, 1));
        QCOMPARE(same, positions(5, 5));
        QVERIFY(!ImageKernels::frostedGlass(same, -1, 1));
        QVERIFY(!ImageKernels::frostedGlass(same, ImageKernels::kMaxRadius + 1, 1));
    }

    // The ghost one pixel to the right: each pixel is the mean of itself and
    // its left neighbour (the edge repeats the first pixel).
    void doubleBlendsTheGhost()
    {
        QImage image = row({qRgb(0, 0, 0), qRgb(100, 0, 0), qRgb(200, 0, 0), qRgb(50, 0, 0)});
        QVERIFY(ImageKernels::ghostDouble(image, 1, 0));
        QCOMPARE(reds(image), (QVector<int>{0, 50, 150, 125}));

        // A transparent ghost adds nothing; a transparent pixel stays transparent.
        QImage clear = row({qRgba(0, 0, 255, 0), qRgba(200, 0, 0, 255), qRgba(0, 0, 0, 0)});
        QVERIFY(ImageKernels::ghostDouble(clear, 1, 0));
        QCOMPARE(clear.pixel(1, 0), qRgba(200, 0, 0, 255));
        QCOMPARE(qAlpha(clear.pixel(2, 0)), 0);
        QCOMPARE(qRed(clear.pixel(2, 0)), 200);
        QVERIFY(!ImageKernels::ghostDouble(clear, 4, 0));
    }

    void differenceRaisesEdges_data()
    {
        QTest::addColumn<double>("gain");
        QTest::addColumn<QVector<int>>("expected");
        QTest::newRow("gain 1.5") << 1.5 << QVector<int>{128, 203, 83, 128};
        QTest::newRow("gain 2") << 2.0 << QVector<int>{128, 228, 68, 128};
        QTest::newRow("gain 10 clips") << 10.0 << QVector<int>{128, 255, 0, 128};
    }

    // 128 + gain * (pixel - left neighbour), alpha kept.
    void differenceRaisesEdges()
    {
        QFETCH(double, gain);
        QFETCH(QVector<int>, expected);
        QImage image = row({qRgba(10, 0, 0, 255), qRgba(60, 0, 0, 255), qRgba(30, 0, 0, 90), qRgba(30, 0, 0, 255)});
        QVERIFY(ImageKernels::shiftDifference(image, 1, 1, gain));
        QCOMPARE(reds(image), expected);
        QCOMPARE(qGreen(image.pixel(1, 0)), 128);
        QCOMPARE(qAlpha(image.pixel(2, 0)), 90);
    }

    // A 3 x 3 picture dark in its top-left corner: the relief at the centre is
    // 128 + luminance up-left - luminance down-right, in grey.
    void reliefStepsFromTheLight()
    {
        QImage image(3, 3, QImage::Format_ARGB32);
        image.fill(qRgba(200, 200, 200, 255));
        image.setPixel(0, 0, qRgba(0, 0, 0, 255));
        image.setPixel(2, 2, qRgba(100, 100, 100, 60));
        QVERIFY(ImageKernels::relief(image, 1));
        QCOMPARE(image.pixel(1, 1), qRgba(28, 28, 28, 255));
        // The corner: itself up-left (the edge repeats) minus the centre.
        QCOMPARE(image.pixel(0, 0), qRgba(0, 0, 0, 255));
        QCOMPARE(image.pixel(2, 2), qRgba(228, 228, 228, 60));
        QVERIFY(!ImageKernels::relief(image, 0));
    }

    // Mid grey turns brown; the corners of a 2 x 2 picture lie halfway out,
    // so a vignette of 4 keeps 1 - 0.4 * 0.25 = 0.9 of the tone there.
    void classicToneOfGrey_data()
    {
        QTest::addColumn<int>("vignette");
        QTest::addColumn<QRgb>("in");
        QTest::addColumn<QRgb>("out");
        QTest::newRow("grey, no vignette") << 0 << qRgba(128, 128, 128, 255) << qRgba(173, 154, 120, 255);
        QTest::newRow("white, vignette 4") << 4 << qRgba(255, 255, 255, 70) << qRgba(230, 230, 215, 70);
        QTest::newRow("black stays black") << 10 << qRgba(0, 0, 0, 255) << qRgba(0, 0, 0, 255);
    }

    void classicToneOfGrey()
    {
        QFETCH(int, vignette);
        QFETCH(QRgb, in);
        QFETCH(QRgb, out);
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(in);
        QVERIFY(ImageKernels::classicTone(image, vignette));
        QCOMPARE(image.pixel(1, 0), out);
        QVERIFY(!ImageKernels::classicTone(image, ImageKernels::kMaxVignette + 1));
    }
};

VMC_TEST_CLASS(TestStylizeKernels)
#include "tst_framework_stylizekernels.moc"
