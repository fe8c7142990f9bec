// The GIF writer's files, read back by gifsicle and by Qt's reader.

#include "TestFixtures.h"
#include "TestMain.h"

#include <gifwriter/GifWriter.h>

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Writes small animations of plain colours and reads them back through Qt, external tools and the
// raw bytes. The helpers turn pictures into frames and frames into an animation, and each test
// then alters the fields it is about before saving. saveGifAnimation is tested with a canvas size,
// progress reports and cancelling, while writeGifAnimation is called directly for header, palette
// and frame placement details. Where gifsicle or giftext gives no text, the test skips its
// remaining checks, so what stands before that point is what runs without the tool.
QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The frame takes its size from the picture and the delay is in milliseconds. Tests that need a
// different size or position change the fields afterwards.
CGifFrame frameOf(const QImage &image, int delay)
{
    CGifFrame frame;
    frame.image = image;
    frame.width = image.width();
    frame.height = image.height();
    frame.delay = delay;
    return frame;
}

// Width and height are the largest found separately, so 40 × 30 and 10 × 50 together give a 40 ×
// 50 screen. Frame offsets are not counted; a frame moved past that edge needs the screen enlarged
// by the caller.
CGifAnimation animationOf(const QList<CGifFrame> &frames, int loopCount)
{
    CGifAnimation animation;
    animation.colorResolution = 8;
    animation.loopCount = loopCount;
    animation.frameCount = frames.size();
    animation.frames = frames;
    for (const CGifFrame &frame : frames) {
        animation.width = std::max(animation.width, frame.width);
        animation.height = std::max(animation.height, frame.height);
    }
    return animation;
}

// Gives empty text when the tool is not installed, which the tests take as the sign to skip.
QString toolOutput(const QString &name, const QStringList &args)
{
    const QString tool = QStandardPaths::findExecutable(name);
    if (tool.isEmpty())
        return QString();
    QProcess process;
    process.start(tool, args);
    process.waitForFinished(30000);
    // Tools differ in which stream they print on, so both are joined, standard output first.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

QString gifsicleInfo(const QString &path)
{
    return toolOutput(QStringLiteral("gifsicle"), {QStringLiteral("--info"), path});
}

} // namespace

class TestGifWriter : public QObject
{
    Q_OBJECT

private slots:
    // Three frames of different sizes centred on a canvas of the largest: the
    // screen, delays and loop count as gifsicle reads them, the pixels as Qt does.
    void framesOnACanvas()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("three.gif"));
        CGifAnimation animation = animationOf(
            {frameOf(solid(40, 30, Qt::red), 1234), frameOf(solid(20, 20, Qt::green), 5),
             frameOf(solid(10, 50, Qt::blue), 200)},
            2);
        QList<qint64> reports;
        QVERIFY(saveGifAnimation(path, animation, QSize(40, 50), [&reports](qint64 done, qint64 total) {
            reports << done;
            // Returning false cancels the save, so a total other than 100 would make the
            // surrounding check fail.
            return total == 100;
        }));
        // Two passes share the scale. The canvas pass takes the first 30 and reports before each
        // of three frames: 0, 10, 20. Encoding takes the other 70 and reports after each frame: 30
        // + 70/3 = 53, 30 + 140/3 = 76, then 100, with fractions dropped.
        QCOMPARE(reports, (QList<qint64>{0, 10, 20, 53, 76, 100}));

        const QString info = gifsicleInfo(path);
        if (info.isEmpty())
            QSKIP("gifsicle is not installed");
        QVERIFY2(info.contains(QLatin1String("3 images")), qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("logical screen 40x50")), qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("loop count 2")), qPrintable(info));
        // GIF delays are in hundredths of a second, so 1234 ms is cut to 123 and shown as 1.23s.
        QVERIFY2(info.contains(QLatin1String("delay 1.23s")), qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("delay 0.20s")), qPrintable(info));
        // 5 ms is written as 0, which gifsicle does not list.
        QVERIFY2(info.count(QLatin1String("delay")) == 2, qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("disposal background")), qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("transparent")), qPrintable(info));

        QImageReader reader(path);
        QCOMPARE(reader.imageCount(), 3);
        // Each read() moves on to the next frame, so the first call uses up the red frame and the
        // second returns the green one. If the first fails, the empty image makes the size check
        // below fail.
        const QImage second = reader.read().isNull() ? QImage() : reader.read();
        QCOMPARE(second.size(), QSize(40, 50));
        // The 20 × 20 frame centred on 40 × 50 starts at (40 - 20) / 2 = 10 and (50 - 20) / 2 =
        // 15, so it covers columns 10 to 29 and rows 15 to 34, and this point lies inside.
        QCOMPARE(QColor(second.pixel(20, 25)), QColor(Qt::green));
        QCOMPARE(qAlpha(second.pixel(2, 2)), 0); // outside the centred frame
    }

    // A frame larger than the canvas is cropped about its centre.
    void oversizedFrameIsCropped()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("crop.gif"));
        // On the 80 × 80 canvas this picture loses (100 - 80) / 2 = 10 columns on each side and
        // gets (80 - 60) / 2 = 10 clear rows above and below.
        QImage wide = solid(100, 60, Qt::blue);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 10; ++x)
                wide.setPixel(x, y, qRgb(255, 0, 0)); // a red band left of the crop
        QVERIFY(saveGifAnimation(path, animationOf({frameOf(wide, 100)}, 0), QSize(80, 80), nullptr));
        QImageReader reader(path);
        const QImage shown = reader.read();
        QCOMPARE(shown.size(), QSize(80, 80));
        // Canvas column 0 shows source column 10, the first one past the red band; a crop shifted
        // even one pixel to the left would show red here.
        QCOMPARE(QColor(shown.pixel(0, 40)), QColor(Qt::blue));
        // Row 5 is in the clear strip above the picture, while row 15 below it is source row 5.
        QCOMPARE(qAlpha(shown.pixel(40, 5)), 0);
        QCOMPARE(QColor(shown.pixel(40, 15)), QColor(Qt::blue));
    }

    void emptyListAndRefusals_data()
    {
        QTest::addColumn<int>("resolution");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("written");
        // Having no frames is not an error: a valid file without pictures is written.
        QTest::newRow("empty list") << 8 << false << true;
        // This row and the next lie just outside the accepted range of 1 to 8 bits.
        QTest::newRow("resolution 0") << 0 << false << false;
        QTest::newRow("resolution 9") << 9 << false << false;
        // The frame is 10 wide and placed at 5, so it would end at column 15 of a screen 10 wide.
        QTest::newRow("frame outside the screen") << 8 << true << false;
    }
    void emptyListAndRefusals()
    {
        QFETCH(int, resolution);
        QFETCH(bool, outside);
        QFETCH(bool, written);
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("out.gif"));
        CGifAnimation animation;
        animation.width = 10;
        animation.height = 10;
        animation.colorResolution = resolution;
        // Only the empty list row has resolution 8 and nothing outside, so it alone goes on
        // without a frame.
        if (resolution != 8 || outside) {
            CGifFrame frame = frameOf(solid(10, 10, Qt::red), 10);
            frame.left = outside ? 5 : 0;
            animation.frames << frame;
        }
        int calls = 0;
        // The callback counts its calls and always lets the work go on, so a refusal cannot come
        // from cancelling.
        QCOMPARE(saveGifAnimation(path, animation, QSize(), [&calls](qint64, qint64) { return ++calls > 0; }),
                 written);
        QCOMPARE(QFile::exists(path), written);
        if (!written)
            return;
        // Progress is reported per frame, so an empty list gives no reports.
        QCOMPARE(calls, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("GIF87a"));
        // Signature, logical screen descriptor and trailer: 14 bytes, with no colour table and no
        // loop block.
        QCOMPARE(bytes.size(), 6 + 7 + 1);
        // The background index follows 6 bytes of signature, 4 of width and height and 1 of flags,
        // which puts it at offset 11.
        QCOMPARE(bytes.at(11), char(0xff)); // background -1
        QCOMPARE(bytes.back(), ';');
    }

    // Cancelling, in either pass, writes nothing and leaves a file already there as it was.
    void cancelLeavesTheOldFile_data()
    {
        QTest::addColumn<int>("cancelAt");
        // Three frames report 0, 10, 20 and then 53, 76, 100, and the callback refuses once the
        // value reaches cancelAt. So 10 stops at the second canvas report and 76 at the second
        // encoding report, when one frame has already been encoded.
        QTest::newRow("canvas pass") << 10;
        QTest::newRow("encoding") << 76;
    }
    void cancelLeavesTheOldFile()
    {
        QFETCH(int, cancelAt);
        vmctest::TempFolder folder;
        const QString fresh = folder.file(QStringLiteral("fresh.gif"));
        const QString kept = folder.write(QStringLiteral("kept.gif"), "old bytes");
        CGifAnimation animation = animationOf({frameOf(solid(8, 8, Qt::red), 100), frameOf(solid(8, 8, Qt::green), 100),
                                               frameOf(solid(8, 8, Qt::blue), 100)},
                                              0);
        const auto cancel = [cancelAt](qint64 done, qint64) { return done < cancelAt; };
        QVERIFY(!saveGifAnimation(fresh, animation, QSize(8, 8), cancel));
        QVERIFY(!saveGifAnimation(kept, animation, QSize(8, 8), cancel));
        QVERIFY(!QFile::exists(fresh));
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old bytes"));
        // The folder holds only the old file, so neither cancelled save left a partial one under
        // another name.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"kept.gif"});
    }

    // A key colour makes its pixels transparent; a frame without transparency gets none.
    void transparency()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("key.gif"));
        // White all over except for row 0, which gets the key colour; the checks then read one
        // pixel from each part.
        QImage picture = solid(10, 10, Qt::white);
        for (int x = 0; x < 10; ++x)
            picture.setPixel(x, 0, qRgb(255, 0, 255));
        CGifFrame keyed = frameOf(picture, 100);
        keyed.transparentColor = QColor(255, 0, 255);
        CGifFrame plain = frameOf(solid(10, 10, Qt::white), 100);
        QVERIFY(saveGifAnimation(path, animationOf({keyed, plain}, 0), QSize(), nullptr));
        QImageReader reader(path);
        const QImage first = reader.read();
        QCOMPARE(qAlpha(first.pixel(3, 0)), 0);
        QCOMPARE(qAlpha(first.pixel(3, 3)), 255);
        const QString info = gifsicleInfo(path);
        if (info.isEmpty())
            QSKIP("gifsicle is not installed");
        // Two frames but one mention: the key of the first must not carry over to the second.
        QCOMPARE(info.count(QLatin1String("transparent")), 1);
    }

    // The writer on its own: the loop count's low 16 bits, delays in
    // hundredths, the background byte, a frame placed on the screen, as
    // giflib's own giftext and ImageMagick read them.
    void writerAsGiftextReadsIt()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("placed.gif"));
        CGifFrame first = frameOf(solid(20, 10, Qt::red), 1234);
        // 9 ms is less than one hundredth of a second, so this delay is written as 0.
        CGifFrame second = frameOf(solid(10, 10, Qt::blue), 9);
        second.left = 5;
        second.top = 2;
        second.disposal = 1;
        CGifAnimation animation = animationOf({first, second}, 70000);
        // animationOf gave 10 rows from the frame sizes alone, but the second frame starts at row
        // 2 and is 10 high, so the screen needs 12.
        animation.height = 12;
        QList<qint64> reports;
        QVERIFY(writeGifAnimation(path, animation, 0, [&reports](qint64 done, qint64) {
            reports << done;
            return true;
        }));
        // With a start value of 0 the encoding has the whole scale to itself, and two frames give
        // 50 and 100.
        QCOMPARE(reports, (QList<qint64>{50, 100}));
        const QByteArray bytes = vmctest::readBytes(path);
        QVERIFY(bytes.startsWith("GIF89a"));
        QCOMPARE(quint8(bytes.at(10)), quint8(0x77)); // no global table, 8 bits
        QCOMPARE(quint8(bytes.at(11)), quint8(255));

        const QString text = toolOutput(QStringLiteral("giftext"), {path});
        if (text.isEmpty())
            QSKIP("giftext (giflib-tools) is not installed");
        QVERIFY2(text.contains(QLatin1String("Screen Size - Width = 20, Height = 12")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Image Size - Left = 5, Top = 2, Width = 10, Height = 10")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("BackGround = 255")), qPrintable(text));
        // giftext prints the stored hundredths, so 1234 ms appears as 123 and 9 ms as 0.
        QVERIFY2(text.contains(QLatin1String("DelayTime: 123")) && text.contains(QLatin1String("DelayTime: 0")),
                 qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Disposal Mode: 1")), qPrintable(text));
        // The loop count sits in an application block that belongs to the whole file, so two
        // frames still give one.
        QCOMPARE(text.count(QLatin1String("application block")), 1);
        // 70000 & 0xffff.
        const QString info = gifsicleInfo(path);
        // 70000 does not fit in the 16 bits of the loop field: 70000 - 65536 = 4464.
        QVERIFY2(info.contains(QLatin1String("loop count 4464")), qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("delay 1.23s")), qPrintable(info));
        QVERIFY2(info.count(QLatin1String("delay")) == 1, qPrintable(info));
        // The [0] picks the first frame. convert may answer with a colour name or with numbers, so
        // both are accepted, and without convert this check is left out.
        const QString pixel = toolOutput(QStringLiteral("convert"), {path + QStringLiteral("[0]"), QStringLiteral("-format"),
                                                                     QStringLiteral("%[pixel:p{3,3}]"), QStringLiteral("info:")});
        if (!pixel.isEmpty())
            QVERIFY2(pixel.contains(QLatin1String("red")) || pixel.contains(QLatin1String("255,0,0")), qPrintable(pixel));
    }

    // Which palette index is shown transparent, per rule.
    void transparencyRules_data()
    {
        QTest::addColumn<int>("resolution");
        QTest::addColumn<bool>("clearPixels");
        QTest::addColumn<QColor>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("transparent");
        QTest::newRow("nothing transparent") << 8 << false << QColor() << -1 << false;
        QTest::newRow("clear pixels, a free index") << 8 << true << QColor() << -1 << true;
        // One bit gives two palette entries, which black and white fill, so no index is free for
        // the clear pixels.
        QTest::newRow("clear pixels, every index used") << 1 << true << QColor() << -1 << false;
        // A valid key decides alone: the clear pixels would have got a free index, but a key that
        // is not found leaves the frame without transparency.
        QTest::newRow("key matches nothing") << 8 << true << QColor(1, 2, 3) << -1 << false;
        // An index given by the frame itself still holds when the key is not found.
        QTest::newRow("key matches nothing, own index") << 8 << false << QColor(1, 2, 3) << 5 << true;
        QTest::newRow("key matches") << 8 << false << QColor(Qt::white) << -1 << true;
    }
    void transparencyRules()
    {
        QFETCH(int, resolution);
        QFETCH(bool, clearPixels);
        QFETCH(QColor, key);
        QFETCH(int, index);
        QFETCH(bool, transparent);
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("rule.gif"));
        // Row 1 turns white and, if asked, row 7 turns clear; the rest stays black, so at most two
        // opaque colours are in use.
        QImage picture = solid(8, 8, Qt::black);
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, 1, qRgb(255, 255, 255));
        if (clearPixels) {
            for (int x = 0; x < 8; ++x)
                picture.setPixel(x, 7, qRgba(0, 0, 0, 0));
        }
        CGifFrame frame = frameOf(picture, 0);
        frame.transparentColor = key;
        frame.transparentIndex = index;
        CGifAnimation animation = animationOf({frame}, 0);
        animation.colorResolution = resolution;
        QVERIFY(writeGifAnimation(path, animation, 0, nullptr));
        const QString info = gifsicleInfo(path);
        if (info.isEmpty())
            QSKIP("gifsicle is not installed");
        QCOMPARE(info.contains(QLatin1String("transparent")), transparent);
        if (index >= 0)
            QVERIFY2(info.contains(QStringLiteral("transparent %1").arg(index)), qPrintable(info));
        // Only the matching key row gets here: white row 1 must be transparent and black row 3
        // must stay opaque.
        if (key.isValid() && transparent && index < 0) {
            const QImage read = QImageReader(path).read();
            QCOMPARE(qAlpha(read.pixel(3, 1)), 0);
            QCOMPARE(qAlpha(read.pixel(3, 3)), 255);
        }
    }

    // A picture smaller than its frame is padded, a larger one cut: nothing
    // is read outside the picture or written outside the frame.
    void pictureAndFrameSizesDiffer_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::newRow("smaller") << QSize(4, 3);
        QTest::newRow("larger") << QSize(30, 30);
        // An invalid size stands for a frame with no picture at all.
        QTest::newRow("none") << QSize();
    }
    void pictureAndFrameSizesDiffer()
    {
        QFETCH(QSize, picture);
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("sizes.gif"));
        CGifFrame frame = frameOf(picture.isValid() ? solid(picture.width(), picture.height(), Qt::red) : QImage(), 0);
        // Set after frameOf, which copied the picture's size, and before animationOf, which takes
        // the 10 × 10 screen from the frame.
        frame.width = 10;
        frame.height = 10;
        CGifAnimation animation = animationOf({frame}, 0);
        QVERIFY(writeGifAnimation(path, animation, 30, nullptr));
        const QImage read = QImageReader(path).read();
        QCOMPARE(read.size(), QSize(10, 10));
        // The last corner lies outside a 4 × 3 or absent picture and so is transparent padding; a
        // 30 × 30 picture covers it.
        QCOMPARE(qAlpha(read.pixel(9, 9)), picture.width() > 10 ? 255 : 0);
    }
};

VMC_TEST_CLASS(TestGifWriter)
#include "tst_gifwriter.moc"
