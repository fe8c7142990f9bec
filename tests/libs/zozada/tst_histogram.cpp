/*
 * Checks the counting of pixel values into 256-bin tables and the drawing of such tables as filled
 * curves. The drawing tests set a few bins by hand and sample pixels above and below the expected
 * curve. The counting test turns the bins back into lists of values, so the two functions are
 * tested independently.
 */
#include "TestMain.h"

#include <zozada/Histogram.h>

#include <QtTest>

class TestHistogram : public QObject
{
    Q_OBJECT

private slots:
    void emptySizeLeavesImageUntouched()
    {
        int counts[256] = {};
        const int *tables[1] = {counts};
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        const QImage before = image.copy();
        const QColor fill(Qt::red);
        // One bad argument at a time: zero width, zero tables, a null table list. The blue image
        // must survive each refusal.
        QVERIFY(!drawHistoGramToImage(image, Qt::transparent, QSize(0, 10), 0, 1, tables, nullptr, &fill));
        QVERIFY(!drawHistoGramToImage(image, Qt::transparent, QSize(10, 10), 0, 0, tables, nullptr, &fill));
        QVERIFY(!drawHistoGramToImage(image, Qt::transparent, QSize(10, 10), 0, 1, nullptr, nullptr, &fill));
        QCOMPARE(image, before);
    }

    void peakBinFillsToTheTop()
    {
        int counts[256] = {};
        counts[128] = 1000; // the peak, in the middle column
        counts[0] = 500;    // half height at the left edge
        const int *tables[1] = {counts};
        const QColor fill(255, 0, 0, 255);
        // Starts null, so the call must create the image at the requested size. At 256 wide, each
        // bin gets one column.
        QImage image;
        QVERIFY(drawHistoGramToImage(image, QColor(0, 0, 0, 0), QSize(256, 100), 0, 1, tables, nullptr, &fill));
        QCOMPARE(image.size(), QSize(256, 100));
        // Column 128 is red from top to bottom, an empty bin keeps the background.
        QCOMPARE(QColor(image.pixelColor(128, 2)).red(), 255);
        QCOMPARE(QColor(image.pixelColor(128, 98)).red(), 255);
        QCOMPARE(image.pixelColor(64, 50).alpha(), 0);
        // Half the peak reaches half the height.
        QCOMPARE(image.pixelColor(0, 25).alpha(), 0);
        QCOMPARE(image.pixelColor(0, 75).alpha(), 255);
    }

    void curvesShareOneScaleAndKeepBackground()
    {
        int first[256] = {};
        int second[256] = {};
        first[10] = 100;
        // Half of the shared peak of 100, so this curve tops out near y 57 of 115: y 100 is
        // filled, y 20 is background. Scaled alone it would cover y 20 too. Three equal bins give
        // a flat top around the sampled x.
        second[199] = second[200] = second[201] = 50;
        const int *tables[2] = {first, second};
        const QColor fills[2] = {QColor(255, 0, 0), QColor(0, 0, 255)};
        const QColor lines[2] = {QColor(255, 255, 255), QColor(255, 255, 255)};
        QImage image(340, 115, QImage::Format_ARGB32);
        QVERIFY(drawHistoGramToImage(image, QColor(0, 0, 0, 128), QSize(340, 115), 0, 2, tables, lines, fills));
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(image.pixelColor(300, 10).alpha(), 128);
        const int x = int(200.5 * 340 / 256);
        QCOMPARE(image.pixelColor(x, 100).blue(), 255);
        QCOMPARE(image.pixelColor(x, 20).alpha(), 128);
    }

    // The five channels of two pixels: the composite counts each pixel's
    // smallest and largest channel; other formats are converted first.
    void countsTheChannels_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
        QTest::newRow("RGB888") << int(QImage::Format_RGB888);
    }

    void countsTheChannels()
    {
        QFETCH(int, format);
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgb(10, 20, 30));
        image.setPixel(1, 0, qRgb(200, 100, 50));
        image = image.convertToFormat(QImage::Format(format));
        // Left uninitialised, so the exact lists below hold only if the call clears the bins
        // before counting.
        int bins[5][256];
        int *histograms[5] = {bins[0], bins[1], bins[2], bins[3], bins[4]};
        QVERIFY(getHistoGramValueQImage(image, 5, histograms));
        // Lists each bin number as often as it was counted, in rising order; a count of 2 in bin
        // 10 gives 10, 10.
        auto used = [](const int *h) {
            QList<int> out;
            for (int i = 0; i < 256; ++i) {
                for (int n = 0; n < h[i]; ++n)
                    out.append(i);
            }
            return out;
        };
        QCOMPARE(used(bins[0]), QList<int>({10, 30, 50, 200}));
        QCOMPARE(used(bins[1]), QList<int>({10, 200}));
        QCOMPARE(used(bins[2]), QList<int>({20, 100}));
        QCOMPARE(used(bins[3]), QList<int>({30, 50}));
        // These match the qGray weights 11, 16 and 5 over 32: 580 / 32 gives 18 and 4050 / 32
        // gives 126.
        QCOMPARE(used(bins[4]), QList<int>({18, 126}));
        QVERIFY(!getHistoGramValueQImage(image, 6, histograms));
        QVERIFY(!getHistoGramValueQImage(QImage(), 4, histograms));
        // After the refused calls this table must be empty, so old counts cannot pass for a
        // result.
        QCOMPARE(used(bins[0]), QList<int>());
    }
};

VMC_TEST_CLASS(TestHistogram)
#include "tst_histogram.moc"
