/*
 * Checks getMaskImageBouder, which finds the rectangle around an image's visible or, inverted,
 * hidden part. Each row paints one rectangle into a cleared 100 x 80 image and compares the
 * answer; a null image has a case of its own.
 */
#include "TestMain.h"

#include <zozada/MaskBounds.h>

#include <QImage>
#include <QtTest>

class TestMaskBounds : public QObject
{
    Q_OBJECT

private slots:
    void bounds_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QRect>("visible");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<QRect>("expected");
        const int argb = QImage::Format_ARGB32;
        const int premultiplied = QImage::Format_ARGB32_Premultiplied;
        const int grey = QImage::Format_Grayscale8;
        QTest::newRow("border of 20") << argb << QRect(20, 20, 60, 40) << false << QRect(20, 20, 60, 40);
        QTest::newRow("premultiplied") << premultiplied << QRect(3, 5, 1, 1) << false << QRect(3, 5, 1, 1);
        QTest::newRow("all visible") << argb << QRect(0, 0, 100, 80) << false << QRect(0, 0, 100, 80);
        // A default QRect ends at -1 in both directions, so the painting loops run no turn and the
        // image stays clear.
        QTest::newRow("nothing visible") << argb << QRect() << false << QRect();
        QTest::newRow("grey") << grey << QRect(10, 0, 5, 80) << false << QRect(10, 0, 5, 80);
        // Rows 0 to 39 are painted, so the hidden part starts at y 40 and is 80 - 40 = 40 high.
        QTest::newRow("inverted: the hidden part") << argb << QRect(0, 0, 100, 40) << true << QRect(0, 40, 100, 40);
    }

    // The visible content's rectangle, by alpha (32 bits) or value (8 bits).
    void bounds()
    {
        QFETCH(int, format);
        QFETCH(QRect, visible);
        QFETCH(bool, invert);
        QFETCH(QRect, expected);
        QImage image(100, 80, QImage::Format(format));
        image.fill(Qt::transparent);
        // This format has no alpha, so its background is set by value.
        if (format == QImage::Format_Grayscale8)
            image.fill(0);
        // QRect's bottom() and right() still lie inside it, hence <=: QRect(3, 5, 1, 1) paints
        // just the pixel (3, 5).
        for (int y = visible.top(); y <= visible.bottom(); ++y)
            for (int x = visible.left(); x <= visible.right(); ++x)
                image.setPixelColor(x, y, format == QImage::Format_Grayscale8 ? QColor(200, 200, 200) : QColor(Qt::red));
        QCOMPARE(getMaskImageBouder(image, invert), expected);
    }

    void nullPicture() { QCOMPARE(getMaskImageBouder(QImage(), false), QRect()); }
};

VMC_TEST_CLASS(TestMaskBounds)
#include "tst_maskbounds.moc"
