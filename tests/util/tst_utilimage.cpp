/*
 * Checks image helpers pixel by pixel on very small images: brightness, channel tables,
 * checkerboards, brush cursors, and the building, shifting and feathering of masks. Most masks are
 * treated as one byte per pixel, and two helpers turn a list of bytes into a one-row mask and back
 * so that expectations can be written as plain numbers. The tests share no state, so each can run
 * alone.
 */
#include "TestMain.h"

#include "util/UtilFunction.h"

#include <qimageex/QImageEx.h>

#include <QtTest>

namespace {

// Makes a mask as wide as the list and one row high. The copy relies on createGrayImage giving one
// byte per pixel.
QImage rowMask(const QVector<uchar> &values)
{
    QImage mask = UtilFunction::createGrayImage(values.size(), 1);
    memcpy(mask.scanLine(0), values.constData(), size_t(values.size()));
    return mask;
}

// Takes width() bytes instead of the full line, because QImage pads lines to a multiple of four: a
// mask 3 pixels wide has a fourth byte that is not a pixel.
QVector<uchar> rowBytes(const QImage &mask)
{
    const uchar *line = mask.constScanLine(0);
    return QVector<uchar>(line, line + mask.width());
}

} // namespace

class TestUtilImage : public QObject
{
    Q_OBJECT

private slots:
    // Results stay within 0 to 255: from the base value 100, +300 stops at 255, -300 stops at 0
    // and +10 gives 110.
    void brightnessClampsChannelsAndKeepsAlpha_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        QTest::newRow("+300") << 300 << 255;
        QTest::newRow("-300") << -300 << 0;
        QTest::newRow("+10") << 10 << 110;
    }

    void brightnessClampsChannelsAndKeepsAlpha()
    {
        QFETCH(int, delta);
        QFETCH(int, expected);
        QImage image(3, 2, QImage::Format_ARGB32);
        // ARGB32 is not premultiplied, so the colour 100 is stored as it is even though alpha is
        // only 77.
        image.fill(qRgba(100, 100, 100, 77));
        const QImage result = UtilFunction::adjustBrightness(image, delta);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                const QRgb p = result.pixel(x, y);
                QCOMPARE(qRed(p), expected);
                QCOMPARE(qGreen(p), expected);
                QCOMPARE(qBlue(p), expected);
                QCOMPARE(qAlpha(p), 77);
            }
        }
    }

    // For a mask the offset goes into the colour table and the pixel bytes stay. Entry 0 becomes
    // 50 and entry 255 stays at its limit, so code that reads raw mask bytes sees no change in
    // brightness.
    void brightnessOfMaskChangesTableNotBytes()
    {
        QImage mask = rowMask({0, 128, 255});
        const QImage result = UtilFunction::adjustBrightness(mask, 50);
        QCOMPARE(rowBytes(result), QVector<uchar>({0, 128, 255}));
        QCOMPARE(qRed(result.color(0)), 50);
        QCOMPARE(qRed(result.color(255)), 255);
    }

    void channelTablesRespectMaskAndChannelOrder()
    {
        uchar identity[256];
        uchar zero[256] = {};
        for (int i = 0; i < 256; ++i)
            identity[i] = uchar(i);

        QImage image(2, 1, QImage::Format_RGB32);
        image.fill(qRgb(10, 20, 30));
        QImage mask(2, 1, QImage::Format_Grayscale8);
        mask.scanLine(0)[0] = 0;
        mask.scanLine(0)[1] = 255;
        // The mask selects where the tables apply: value 0 lets the change through and 255
        // protects the pixel. With the zero table in the red position, the first pixel loses its
        // red 10 and the second keeps it.
        QVERIFY(UtilFunction::applyChannelTables(image, &mask, zero, identity, identity));
        QCOMPARE(image.pixel(0, 0), qRgb(0, 20, 30));
        QCOMPARE(image.pixel(1, 0), qRgb(10, 20, 30));

        // A layout that stores red first still has its red channel changed by the red table.
        QImage packed(1, 1, QImage::Format_RGB888);
        packed.fill(QColor(10, 20, 30));
        QVERIFY(UtilFunction::applyChannelTables(packed, nullptr, zero, identity, identity));
        QCOMPARE(packed.format(), QImage::Format_RGB888);
        QCOMPARE(packed.pixel(0, 0), qRgb(0, 20, 30));

        QImage null;
        // A null image is reported with false, here even without a mask.
        QVERIFY(!UtilFunction::applyChannelTables(null, nullptr, zero, zero, zero));
    }

    // Cells alternate in both directions, starting with white at the top left: 8 pixels right or
    // down the shade is 204, and 8 pixels along both it is white again.
    void checkerboardCells()
    {
        const QImage board = UtilFunction::createCheckerboard(64, 64, 8, 8, 204);
        QCOMPARE(board.format(), QImage::Format_Grayscale8);
        QCOMPARE(board.size(), QSize(64, 64));
        QCOMPARE(int(board.constScanLine(0)[0]), 255);
        QCOMPARE(int(board.constScanLine(0)[8]), 204);
        QCOMPARE(int(board.constScanLine(8)[8]), 255);
        QCOMPARE(int(board.constScanLine(8)[0]), 204);
        // A cell size of zero cannot form a pattern, and the result is a null image.
        QVERIFY(UtilFunction::createCheckerboard(8, 8, 8, 0, 204).isNull());
    }

    void cursorSizes()
    {
        // Very small brushes still get a picture of 4 by 4, while a diameter of 31 is used
        // unchanged.
        QCOMPARE(UtilFunction::createBrushCursor(1).size(), QSize(4, 4));
        QCOMPARE(UtilFunction::createBrushCursor(31).size(), QSize(31, 31));
        // The size of 18 is the diameter 10 plus a margin of 4 on each side.
        const QImage cross = UtilFunction::createCrossBrushCursor(10).toImage();
        QCOMPARE(cross.size(), QSize(18, 18));
        // The ring of diameter 10 starts at offset 4: its left edge is drawn, the corner is not.
        QVERIFY(qAlpha(cross.pixel(4, 9)) > 0);
        QCOMPARE(qAlpha(cross.pixel(0, 0)), 0);
        // At a diameter of 40 the picture has no margin, unlike the small brush above.
        QCOMPARE(UtilFunction::createCrossBrushCursor(40).size(), QSize(40, 40));
    }

    // The values follow the weights of qGray, (11 r + 16 g + 5 b) / 32 rounded down: pure red
    // gives 2805 / 32 = 87. A fully transparent pixel gives 0 whatever its colour.
    void grayMaskValues_data()
    {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<int>("expected");
        QTest::newRow("white") << qRgba(255, 255, 255, 255) << 255;
        QTest::newRow("red") << qRgba(255, 0, 0, 255) << 87;
        QTest::newRow("green") << qRgba(0, 255, 0, 255) << 127;
        QTest::newRow("blue") << qRgba(0, 0, 255, 255) << 39;
        QTest::newRow("transparent white") << qRgba(255, 255, 255, 0) << 0;
    }

    void grayMaskValues()
    {
        QFETCH(QRgb, pixel);
        QFETCH(int, expected);
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, pixel);
        const QImage mask = UtilFunction::imageToGrayMask(image);
        QCOMPARE(mask.format(), QImage::Format_Indexed8);
        QCOMPARE(mask.colorCount(), 256);
        // The colour table is a grey ramp in which entry n is grey n, so the mask also displays
        // with its own values.
        QCOMPARE(mask.color(200), qRgb(200, 200, 200));
        QCOMPARE(int(mask.constScanLine(0)[0]), expected);
    }

    // Formats other than indexed and 32-bit are converted instead of leaving bytes unset.
    void otherFormatsAreConverted_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8);
        QTest::newRow("RGB888") << int(QImage::Format_RGB888);
        QTest::newRow("RGB16") << int(QImage::Format_RGB16);
        QTest::newRow("RGBA8888") << int(QImage::Format_RGBA8888);
    }

    void otherFormatsAreConverted()
    {
        QFETCH(int, format);
        // With 5 pixels a row needs padding in three of the four formats; RGB888, for example,
        // uses 15 bytes of a 16-byte line. Code that steps from row to row by width alone would go
        // wrong in the second row.
        QImage white(5, 3, QImage::Format(format));
        white.fill(Qt::white);
        QImage black(5, 3, QImage::Format(format));
        black.fill(Qt::black);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                QCOMPARE(int(UtilFunction::imageToGrayMask(white).constScanLine(y)[x]), 255);
                QCOMPARE(int(UtilFunction::imageToGrayMask(black).constScanLine(y)[x]), 0);
                // Formats without an alpha channel count as fully opaque, so their alpha mask is
                // 255 throughout.
                QCOMPARE(int(UtilFunction::imageAlphaToMask(white).constScanLine(y)[x]), 255);
                QCOMPARE(int(UtilFunction::imageChannelToMask(white, 2).constScanLine(y)[x]), 255);
            }
        }
    }

    // An indexed source is taken to be a mask already. Its bytes pass through as they are and its
    // colour table is ignored: index 0 is red here, yet it stays 0 and does not become grey 87.
    // The requested channel makes no difference either.
    void indexedSourceKeepsItsIndexes()
    {
        QImage indexed(3, 1, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
        indexed.scanLine(0)[0] = 2;
        indexed.scanLine(0)[1] = 0;
        indexed.scanLine(0)[2] = 1;
        QCOMPARE(rowBytes(UtilFunction::imageToGrayMask(indexed)), QVector<uchar>({2, 0, 1}));
        QCOMPARE(rowBytes(UtilFunction::imageChannelToMask(indexed, 3)), QVector<uchar>({2, 0, 1}));
        QCOMPARE(rowBytes(UtilFunction::imageAlphaToMask(indexed)), QVector<uchar>({2, 0, 1}));
    }

    // Channels 0 and 1 go by position in memory, 2 to 5 by colour. On a little-endian machine
    // ARGB32 stores blue first, then green, so channel 0 gives the blue 30 and channel 1 the green
    // 20.
    void channelMasks_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("expected");
        QTest::newRow("0 first stored byte") << 0 << 30;
        QTest::newRow("1 second stored byte") << 1 << 20;
        QTest::newRow("2 red") << 2 << 10;
        QTest::newRow("3 green") << 3 << 20;
        QTest::newRow("4 blue") << 4 << 30;
        QTest::newRow("5 alpha") << 5 << 40;
    }

    void channelMasks()
    {
        QFETCH(int, channel);
        QFETCH(int, expected);
        QImage image(1, 1, QImage::Format_ARGB32);
        // Four different values make a mix-up of two channels visible.
        image.setPixel(0, 0, qRgba(10, 20, 30, 40));
        QCOMPARE(int(UtilFunction::imageChannelToMask(image, channel).constScanLine(0)[0]), expected);
    }

    void alphaChannelEqualsAlphaMask()
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        // Alpha runs from 0 to 240 in steps of 16, so each pixel has its own value and a swapped
        // position would show.
        for (int i = 0; i < 16; ++i)
            image.setPixel(i % 4, i / 4, qRgba(i, 2 * i, 3 * i, 16 * i));
        QCOMPARE(UtilFunction::imageChannelToMask(image, 5), UtilFunction::imageAlphaToMask(image));
        // The valid channels are 0 to 5; the numbers just outside on both sides give a null image.
        QVERIFY(UtilFunction::imageChannelToMask(image, 6).isNull());
        QVERIFY(UtilFunction::imageChannelToMask(image, -1).isNull());
    }

    // A result pixel x comes from source pixel x + dx, so a negative dx moves the mask right. With
    // dx -2, result pixel 2 takes source pixel 0, which is 10. With dx 2 the first two values fall
    // off the left edge, and places without a source are filled with 0.
    void shiftPlacesMask_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<QVector<uchar>>("expected");
        QTest::newRow("dx -2") << -2 << QVector<uchar>({0, 0, 10, 20, 30, 40});
        QTest::newRow("dx 2") << 2 << QVector<uchar>({30, 40, 0, 0, 0, 0});
        QTest::newRow("dx 0") << 0 << QVector<uchar>({10, 20, 30, 40, 0, 0});
    }

    void shiftPlacesMask()
    {
        QFETCH(int, dx);
        QFETCH(QVector<uchar>, expected);
        // The result is 6 pixels wide for a source of 4, so the output size is independent of the
        // mask. The final 0 turns feathering off and keeps the bytes exact.
        const QImage result = UtilFunction::shiftFeatherMask(rowMask({10, 20, 30, 40}), dx, 0, 6, 1, 0);
        QCOMPARE(result.format(), QImage::Format_Indexed8);
        QCOMPARE(rowBytes(result), expected);
    }

    void featherGrowsAndShrinks()
    {
        QImage square = UtilFunction::createGrayImage(21, 21);
        square.fill(0);
        // Draws a white square of 5 by 5 covering pixels 8 to 12 in both directions, with its
        // centre at (10, 10).
        for (int y = 8; y <= 12; ++y)
            memset(square.scanLine(y) + 8, 255, 5);

        const QImage grown = UtilFunction::shiftFeatherMask(square, 0, 0, 21, 21, 2);
        QCOMPARE(grown.size(), QSize(21, 21));
        QVERIFY(grown.pixelIndex(10, 10) == 255);
        // One pixel left of the square: a positive feather has to spread outwards to here, while
        // the far corner checked next stays untouched.
        QVERIFY(grown.pixelIndex(7, 10) > 0);
        QCOMPARE(grown.pixelIndex(0, 0), 0);

        const QImage shrunk = UtilFunction::shiftFeatherMask(square, 0, 0, 21, 21, -2);
        QVERIFY(shrunk.pixelIndex(10, 10) > 0);
        // A negative feather eats inwards, so the corner of the square loses strength while the
        // pixel just outside remains 0.
        QVERIFY(shrunk.pixelIndex(8, 8) < 255);
        QCOMPARE(shrunk.pixelIndex(7, 10), 0);
    }

    // Visible means that some pixel has alpha above 0, transparent that some pixel has alpha below
    // 255. An alpha of 10 satisfies both.
    void alphaTests_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("transparent");

        QImage opaqueRgb(2, 2, QImage::Format_RGB32);
        opaqueRgb.fill(Qt::black);
        QImage clear(2, 2, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QImage mixed = clear.copy();
        mixed.setPixel(1, 1, qRgba(0, 0, 0, 255));
        QImage opaque(2, 2, QImage::Format_ARGB32_Premultiplied);
        opaque.fill(Qt::red);
        QImage rgba(2, 2, QImage::Format_RGBA8888);
        rgba.fill(QColor(0, 0, 0, 10));

        // Without an alpha channel both answers are false, even though the black pixels are
        // opaque. A caller cannot read false from the visibility test as "empty" for such formats.
        QTest::newRow("no alpha channel") << opaqueRgb << false << false;
        QTest::newRow("all clear") << clear << false << true;
        QTest::newRow("one opaque pixel") << mixed << true << true;
        QTest::newRow("all opaque") << opaque << true << false;
        QTest::newRow("other alpha format") << rgba << true << true;
    }

    void alphaTests()
    {
        QFETCH(QImage, image);
        QFETCH(bool, visible);
        QFETCH(bool, transparent);
        QCOMPARE(UtilFunction::hasVisiblePixel(QImageEx(image)), visible);
        QCOMPARE(UtilFunction::hasTransparency(QImageEx(image)), transparent);
    }

    void customMaskRules_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("factor");
        QTest::addColumn<QVector<uchar>>("expected");
        // The row: opaque (200, 100, 40), transparent red, opaque white, half-transparent blue (0, 0, 128, 128).
        QTest::newRow("1 grey") << 1 << 0 << QVector<uchar>({125, 0, 255, 20});
        // The colour rules read the stored channel and ignore alpha, so the transparent red pixel
        // counts as 255 here, while the grey rule above gives it 0.
        QTest::newRow("2 red") << 2 << 0 << QVector<uchar>({200, 255, 255, 0});
        QTest::newRow("3 green") << 3 << 0 << QVector<uchar>({100, 0, 255, 0});
        QTest::newRow("4 blue") << 4 << 0 << QVector<uchar>({40, 0, 255, 128});
        QTest::newRow("5 alpha") << 5 << 0 << QVector<uchar>({255, 0, 255, 128});
        // The offset is added after the rule and applies to transparent pixels too: 125 + 40 =
        // 165, 0 + 40 = 40, and 255 stays at the limit.
        QTest::newRow("grey, brighter by 40") << 1 << 40 << QVector<uchar>({165, 40, 255, 60});
        // 200 - 127 = 73 and 255 - 127 = 128, while 0 cannot go lower.
        QTest::newRow("red, darker by 127") << 2 << -127 << QVector<uchar>({73, 128, 128, 0});
        QTest::newRow("alpha, 127: 128 and more become 255") << 5 << 127 << QVector<uchar>({255, 127, 255, 255});
        // An empty list stands for "no mask": the test then expects a null image and skips the
        // comparison of bytes.
        QTest::newRow("type 0: none") << 0 << 0 << QVector<uchar>();
        QTest::newRow("type 6: none") << 6 << 0 << QVector<uchar>();
    }

    // The five custom-mask rules and the brightness offset, pixel by pixel.
    void customMaskRules()
    {
        QFETCH(int, type);
        QFETCH(int, factor);
        QFETCH(QVector<uchar>, expected);
        // ARGB32 keeps the colour of a pixel even at alpha 0. A premultiplied format would lose
        // the red of the second pixel, and the red rule would have nothing to find.
        QImage image(4, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(200, 100, 40, 255));
        image.setPixel(1, 0, qRgba(255, 0, 0, 0));
        image.setPixel(2, 0, qRgba(255, 255, 255, 255));
        image.setPixel(3, 0, qRgba(0, 0, 128, 128));
        const QImage mask = UtilFunction::imageToMaskType(image, type, factor);
        if (expected.isEmpty()) {
            QVERIFY(mask.isNull());
            return;
        }
        QCOMPARE(mask.format(), QImage::Format_Indexed8);
        QCOMPARE(rowBytes(mask), expected);
    }
};

VMC_TEST_CLASS(TestUtilImage)
#include "tst_utilimage.moc"
