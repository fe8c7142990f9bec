// The batch crop: the rectangle on each picture and the question before a job.

#include "TestFixtures.h"
#include "TestMain.h"

#include "batch/BatchCropGeometry.h"

#include <QtTest>

class TestBatchCrop : public QObject
{
    Q_OBJECT

private slots:
    void rectangle_data()
    {
        QTest::addColumn<QVariantMap>("command");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("exceeds");
        const QSize picture(1000, 800);
        const auto fixed = [](const QString &align, int x, int y, double w, double h) {
            return QVariantMap{{"fixMode", true}, {"alignType", align}, {"xpos", x}, {"ypos", y}, {"width", w},
                               {"height", h}};
        };
        const auto margins = [](int l, int r, int t, int b) {
            return QVariantMap{{"fixMode", false}, {"leftMagin", l}, {"rightMagin", r}, {"topMagin", t},
                               {"bottomMagin", b}};
        };
        QTest::newRow("centre") << fixed("center", 0, 0, 300, 200) << picture << QRect(350, 300, 300, 200) << false;
        QTest::newRow("centre wider than the picture")
            << fixed("center", 0, 0, 1200, 200) << picture << QRect(0, 300, 1000, 200) << true;
        QTest::newRow("any other alignment centres")
            << fixed("top", 5, 5, 300, 200) << picture << QRect(350, 300, 300, 200) << false;
        QTest::newRow("centre odd leftover truncates")
            << fixed("center", 0, 0, 301, 201) << picture << QRect(349, 299, 301, 201) << false;
        QTest::newRow("placed past both edges")
            << fixed("customize", 900, 700, 300, 200) << picture << QRect(900, 700, 100, 100) << true;
        QTest::newRow("placed past the bottom")
            << fixed("customize", 100, 700, 300, 200) << picture << QRect(100, 700, 300, 100) << true;
        QTest::newRow("placed inside")
            << fixed("customize", 700, 600, 300, 200) << picture << QRect(700, 600, 300, 200) << false;
        QTest::newRow("placed left of the picture")
            << fixed("customize", -50, 10, 300, 200) << picture << QRect(0, 10, 250, 200) << true;
        QTest::newRow("placed wholly outside")
            << fixed("customize", 1100, 0, 300, 200) << picture << QRect(1100, 0, -100, 200) << true;
        QTest::newRow("sizes from inches round to the nearest")
            << fixed("customize", 0, 0, 299.6, 199.4) << picture << QRect(0, 0, 300, 199) << false;
        QTest::newRow("no size") << fixed("center", 0, 0, 0, 0) << picture << QRect(500, 400, 0, 0) << true;
        QTest::newRow("margins") << margins(10, 20, 30, 40) << picture << QRect(10, 30, 970, 730) << false;
        QTest::newRow("no margins") << margins(0, 0, 0, 0) << picture << QRect(0, 0, 1000, 800) << false;
        QTest::newRow("margins larger than the picture")
            << margins(600, 500, 0, 0) << picture << QRect(600, 0, -100, 800) << true;
        QTest::newRow("margins meeting") << margins(500, 500, 0, 0) << picture << QRect(500, 0, 0, 800) << true;
        QTest::newRow("a negative margin") << margins(-10, 0, 0, 0) << picture << QRect(0, 0, 1000, 800) << true;
        QTest::newRow("huge numbers")
            << fixed("customize", 2000000000, 2000000000, 2.0e12, 2.0e12) << picture
            << QRect(1000000000, 1000000000, -999999000, -999999200) << true;
    }
    void rectangle()
    {
        QFETCH(QVariantMap, command);
        QFETCH(QSize, image);
        QFETCH(QRect, rect);
        QFETCH(bool, exceeds);
        const CBatchCropSettings settings = CBatchCropSettings::fromMap(command);
        const QRect got = settings.rectOn(image);
        QCOMPARE(QList<int>({got.x(), got.y(), got.width(), got.height()}),
                 QList<int>({rect.x(), rect.y(), rect.width(), rect.height()}));
        QCOMPARE(settings.exceeds(image), exceeds);
    }
};

VMC_TEST_CLASS(TestBatchCrop)
#include "tst_batchcrop.moc"
