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
};

VMC_TEST_CLASS(TestHistogram)
#include "tst_histogram.moc"
