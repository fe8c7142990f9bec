#include "PsdFixture.h"
#include "TestMain.h"

#include "zopsdutil/zopsdutil.h"

#include "qimageex/QImageEx.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <thread>
#include <vector>

using namespace psdfixture;

class PsdThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    // Readers share nothing mutable: eight of them, each its own file, on pool
    // threads at once, give what one reader gives alone.
    void eightReadersAtOnce()
    {
        QTemporaryDir dir;
        QImage thumb(24, 16, QImage::Format_RGB32);
        thumb.fill(qRgb(200, 40, 90));
        QStringList files;
        for (int i = 0; i < 8; ++i) {
            Doc doc;
            doc.width = 300 + i;
            doc.height = 200;
            // Alternate modes so that the colour transforms run side by side.
            if (i % 2) {
                doc.channels = 4;
                doc.mode = 4;
                doc.planes = {plane8(doc, uchar(i * 20)), plane8(doc, 255), plane8(doc, 128), plane8(doc, 255)};
            } else {
                doc.planes = {plane8(doc, uchar(i * 20)), plane8(doc, 7), plane8(doc, 9)};
            }
            doc.compression = i % 4 < 2 ? Rle : ZipPredict;
            doc.resources.append({1036, thumbnail(jpeg(thumb), 24, 16)});
            const QString path = dir.filePath(QStringLiteral("f%1.psd").arg(i));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(build(doc));
            f.close();
            files << path;
        }

        auto readOne = [](const QString &path, QImage *composite, QImage *thumbnail) {
            CZoPsdParser parser;
            if (!parser.openPsd(path))
                return;
            QImageEx image;
            if (parser.readCompositImage(image))
                *composite = image;
            QImageEx t;
            if (parser.readThumbnail(t))
                *thumbnail = t;
        };

        QVector<QImage> expected(8), expectedThumbs(8);
        for (int i = 0; i < 8; ++i) {
            readOne(files[i], &expected[i], &expectedThumbs[i]);
            QVERIFY(!expected[i].isNull());
            QVERIFY(!expectedThumbs[i].isNull());
        }

        // Plain threads, started and joined per round: the thread sanitizer sees
        // both hand-offs (a pool's queue lives in uninstrumented Qt code).
        QVector<QImage> got(8), gotThumbs(8);
        for (int round = 0; round < 3; ++round) {
            std::vector<std::thread> readers;
            for (int i = 0; i < 8; ++i) {
                got[i] = QImage();
                gotThumbs[i] = QImage();
                readers.emplace_back(readOne, files[i], &got[i], &gotThumbs[i]);
            }
            for (std::thread &reader : readers)
                reader.join();
            for (int i = 0; i < 8; ++i) {
                QCOMPARE(got[i], expected[i]);
                QCOMPARE(gotThumbs[i], expectedThumbs[i]);
            }
        }
    }
};

VMC_TEST_CLASS(PsdThreadsTest)
#include "tst_psdthreads.moc"
