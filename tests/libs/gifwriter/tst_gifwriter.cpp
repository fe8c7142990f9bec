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

QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

CGifFrame frameOf(const QImage &image, int delay)
{
    CGifFrame frame;
    frame.image = image;
    frame.width = image.width();
    frame.height = image.height();
    frame.delay = delay;
    return frame;
}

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

QString gifsicleInfo(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
    if (tool.isEmpty())
        return QString();
    QProcess process;
    process.start(tool, {QStringLiteral("--info"), path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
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
            return total == 100;
        }));
        QCOMPARE(reports, (QList<qint64>{0, 10, 20, 53, 76, 100}));

        const QString info = gifsicleInfo(path);
        if (info.isEmpty())
            QSKIP("gifsicle is not installed");
        QVERIFY2(info.contains(QLatin1String("3 images")), qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("logical screen 40x50")), qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("loop count 2")), qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("delay 1.23s")), qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("delay 0.20s")), qPrintable(info));
        // 5 ms is written as 0, which gifsicle does not list.
        QVERIFY2(info.count(QLatin1String("delay")) == 2, qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("disposal background")), qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("transparent")), qPrintable(info));

        QImageReader reader(path);
        QCOMPARE(reader.imageCount(), 3);
        const QImage second = reader.read().isNull() ? QImage() : reader.read();
        QCOMPARE(second.size(), QSize(40, 50));
        QCOMPARE(QColor(second.pixel(20, 25)), QColor(Qt::green));
        QCOMPARE(qAlpha(second.pixel(2, 2)), 0); // outside the centred frame
    }

    // A frame larger than the canvas is cropped about its centre.
    void oversizedFrameIsCropped()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("crop.gif"));
        QImage wide = solid(100, 60, Qt::blue);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 10; ++x)
                wide.setPixel(x, y, qRgb(255, 0, 0)); // a red band left of the crop
        QVERIFY(saveGifAnimation(path, animationOf({frameOf(wide, 100)}, 0), QSize(80, 80), nullptr));
        QImageReader reader(path);
        const QImage shown = reader.read();
        QCOMPARE(shown.size(), QSize(80, 80));
        QCOMPARE(QColor(shown.pixel(0, 40)), QColor(Qt::blue));
        QCOMPARE(qAlpha(shown.pixel(40, 5)), 0);
        QCOMPARE(QColor(shown.pixel(40, 15)), QColor(Qt::blue));
    }

    void emptyListAndRefusals_data()
    {
        QTest::addColumn<int>("resolution");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("written");
        QTest::newRow("empty list") << 8 << false << true;
        QTest::newRow("resolution 0") << 0 << false << false;
        QTest::newRow("resolution 9") << 9 << false << false;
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
        if (resolution != 8 || outside) {
            CGifFrame frame = frameOf(solid(10, 10, Qt::red), 10);
            frame.left = outside ? 5 : 0;
            animation.frames << frame;
        }
        int calls = 0;
        QCOMPARE(saveGifAnimation(path, animation, QSize(), [&calls](qint64, qint64) { return ++calls > 0; }),
                 written);
        QCOMPARE(QFile::exists(path), written);
        if (!written)
            return;
        QCOMPARE(calls, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("GIF87a"));
        QCOMPARE(bytes.size(), 6 + 7 + 1);
        QCOMPARE(bytes.at(11), char(0xff)); // background -1
        QCOMPARE(bytes.back(), ';');
    }

    // Cancelling, in either pass, writes nothing and leaves a file already there as it was.
    void cancelLeavesTheOldFile_data()
    {
        QTest::addColumn<int>("cancelAt");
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
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"kept.gif"});
    }

    // A key colour makes its pixels transparent; a frame without transparency gets none.
    void transparency()
    {
        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("key.gif"));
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
        QCOMPARE(info.count(QLatin1String("transparent")), 1);
    }
};

VMC_TEST_CLASS(TestGifWriter)
#include "tst_gifwriter.moc"
