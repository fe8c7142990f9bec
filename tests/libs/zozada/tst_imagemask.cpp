/*
 * Checks applyImageMask, which writes a picture into an output image with its transparency taken
 * from a mask. Each case fills small images in memory, makes the call and reads single pixels
 * back, so no picture file is needed. The cases share no state, and one that takes its numbers
 * from a table gets them from the function of the same name ending in _data.
 */
#include "TestMain.h"

#include <zozada/ImageMask.h>

#include <QImage>
#include <QtTest>

class TestImageMask : public QObject
{
    Q_OBJECT

private slots:
    // The mask's grey becomes the picture's alpha; the colour stays.
    void greyBecomesAlpha_data()
    {
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("pictureAlpha");
        QTest::addColumn<int>("alpha");
        QTest::newRow("white keeps") << 255 << 255 << 255;
        QTest::newRow("black clears") << 0 << 255 << 0;
        QTest::newRow("half") << 128 << 255 << 128;
        // The two alphas multiply on a scale of 255: 128 * 100 / 255 is about 50.2, so 50 is
        // expected.
        QTest::newRow("half of a half-transparent pixel") << 128 << 100 << 50;
    }
    void greyBecomesAlpha()
    {
        QFETCH(int, grey);
        QFETCH(int, pictureAlpha);
        QFETCH(int, alpha);
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(QColor(200, 50, 10, pictureAlpha));
        QImage mask(40, 30, QImage::Format_Grayscale8);
        mask.fill(QColor(grey, grey, grey));
        QImage output;
        QVERIFY(applyImageMask(output, picture, mask));
        QCOMPARE(output.format(), QImage::Format_ARGB32);
        QCOMPARE(output.size(), picture.size());
        const QRgb pixel = output.pixel(7, 9);
        QCOMPARE(qAlpha(pixel), alpha);
        // Format_ARGB32 is not premultiplied, so the colour has to survive even in the row where
        // alpha becomes 0.
        QCOMPARE(qRed(pixel), 200);
        QCOMPARE(qGreen(pixel), 50);
    }

    // A mask of another size (the half-size copy's mask) is scaled to the picture.
    void maskScaledToThePicture()
    {
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QImage mask(100, 50, QImage::Format_RGB32);
        mask.fill(Qt::black);
        for (int y = 0; y < 50; ++y)
            for (int x = 50; x < 100; ++x)
                mask.setPixel(x, y, qRgb(255, 255, 255));
        QImage output;
        QVERIFY(applyImageMask(output, picture, mask));
        QCOMPARE(output.size(), QSize(200, 100));
        // The mask's white half starts at x 50, which is x 100 once doubled. Both points lie far
        // from that edge, where scaling may blend black and white.
        QCOMPARE(qAlpha(output.pixel(10, 50)), 0);
        QCOMPARE(qAlpha(output.pixel(190, 50)), 255);
    }

    void nullRefused()
    {
        QImage output(3, 3, QImage::Format_ARGB32);
        output.fill(Qt::red);
        QImage picture(4, 4, QImage::Format_ARGB32);
        QVERIFY(!applyImageMask(output, picture, QImage()));
        QVERIFY(!applyImageMask(output, QImage(), picture));
        // Neither refused call may touch the output: a result made from the 4 x 4 image would show
        // in the size.
        QCOMPARE(output.size(), QSize(3, 3));
    }
};

VMC_TEST_CLASS(TestImageMask)
#include "tst_imagemask.moc"
