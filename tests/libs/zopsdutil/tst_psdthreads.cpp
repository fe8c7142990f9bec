#include "PsdFixture.h"
#include "TestMain.h"

#include "zopsdutil/zopsdutil.h"
#include "read/LayerSectionReader.h"

#include "qimageex/QImageEx.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace psdfixture;

namespace {

// A layered file written by our writer: enough layers and pixels that
// decoding takes a while on a few threads.
QByteArray layeredFile(int layers, int side, int seed)
{
    QTemporaryDir dir;
    CZoPsdSaver saver;
    saver.newPsd(side, side, 4, 8, 3);
    quint32 s = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < layers; ++i) {
        QImage image(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y) {
            auto *p = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < side; ++x) {
                s = s * 1664525u + 1013904223u;
                p[x] = s | 0xff000000u;
            }
        }
        saver.addImageLayer(QStringLiteral("layer %1").arg(i), QPoint(), QImageEx(image));
    }
    const QString path = dir.filePath(QStringLiteral("f.psd"));
    if (saver.save(path) != 1)
        return QByteArray();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Polls the percent until 100, checking that it never goes down.
bool percentRisesTo100(CZoPsdParser &parser)
{
    int last = parser.getReadedPercent();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        const int p = parser.getReadedPercent();
        if (p < last || p > 100)
            return false;
        last = p;
        if (p == 100)
            return true;
        QThread::yieldCurrentThread();
    }
    return false;
}

// Holds the record parser at one record until the test lets it go on, so the
// test knows for certain where the parsing thread is. Plain standard
// primitives: the thread sanitizer sees them.
class RecordGate
{
public:
    enum Release { OnOpen, OnStop };

    RecordGate(int atRecord, Release release) : m_at(atRecord), m_release(release)
    {
        zopsd::LayerSectionReader::setRecordHook([this](int record, const std::atomic<bool> *stop) {
            if (record != m_at)
                return;
            std::unique_lock<std::mutex> lock(m_mutex);
            m_thread = std::this_thread::get_id();
            m_reached = true;
            m_changed.notify_all();
            // Bounded, so a reader that parses on the caller's thread fails
            // the test instead of hanging it. The stop flag is no state of
            // this condition variable: it is looked at every millisecond.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!m_open && !(m_release == OnStop && stop && stop->load())
                   && std::chrono::steady_clock::now() < deadline)
                m_changed.wait_for(lock, std::chrono::milliseconds(1));
        });
    }
    ~RecordGate() { zopsd::LayerSectionReader::setRecordHook(nullptr); }

    bool waitReached()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_reached; });
    }
    bool reachedOn(std::thread::id id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reached && m_thread == id;
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    const int m_at;
    const Release m_release;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_reached = false;
    bool m_open = false;
    std::thread::id m_thread;
};

} // namespace

class PsdThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    // Cancelling at 0 %, while decoding and after 100 %: percent ends at 100,
    // errorCode is left as it was, nothing crashes or leaks.
    void cancelAtEveryStage_data()
    {
        QTest::addColumn<int>("when");
        QTest::newRow("before any task ran") << 0;
        QTest::newRow("while decoding") << 1;
        QTest::newRow("after 100") << 2;
    }
    void cancelAtEveryStage()
    {
        QFETCH(int, when);
        const QByteArray file = layeredFile(24, 160, 1);
        QVERIFY(!file.isEmpty());
        CZoPsdParser parser;
        parser.setDecodeThreads(3);
        QVERIFY(parser.openPsdData(file));
        QCOMPARE(parser.getReadedPercent(), 0);
        parser.startReadData(true);
        if (when == 1)
            QTRY_VERIFY_WITH_TIMEOUT(parser.getReadedPercent() > 0, 30000);
        if (when == 2)
            QVERIFY(percentRisesTo100(parser));
        parser.cancelLoad();
        QCOMPARE(parser.getReadedPercent(), 100);
        QCOMPARE(parser.errorCode, int(ZO_OK));
        if (when == 2) {
            QVERIFY(parser.compositeImage);
            for (PSDLayerRecord *r : parser.getLayerInfo())
                QVERIFY(parser.getLayerImage(r->layerKey));
        }
        parser.cancelLoad(); // twice is harmless
    }

    // startReadData returns before the layer records are read: they are read
    // by the job's first task. Ending the job while it is in the records
    // (cancel, close, destroy) joins it and damages nothing: the structure is
    // read again when next asked for, errorCode stays ZO_OK.
    void recordsReadOnTheJobsThreads_data()
    {
        QTest::addColumn<int>("ending");
        QTest::newRow("runs to the end") << 0;
        QTest::newRow("cancelled in the records") << 1;
        QTest::newRow("closed in the records") << 2;
        QTest::newRow("destroyed in the records") << 3;
    }
    void recordsReadOnTheJobsThreads()
    {
        QFETCH(int, ending);
        const int layers = 1500;
        const QByteArray file = layeredFile(layers, 2, 4);
        QVERIFY(!file.isEmpty());
        auto parser = std::make_unique<CZoPsdParser>();
        parser->setDecodeThreads(2);
        QVERIFY(parser->openPsdData(file));
        {
            RecordGate gate(640, ending == 0 ? RecordGate::OnOpen : RecordGate::OnStop);
            parser->startReadData(true);
            // Back here while the parser waits in the middle of the records.
            QVERIFY(gate.waitReached());
            QVERIFY(!gate.reachedOn(std::this_thread::get_id()));
            QCOMPARE(parser->getReadedPercent(), 0);
            if (ending == 0) {
                gate.open();
                QVERIFY(percentRisesTo100(*parser));
            } else if (ending == 1) {
                parser->cancelLoad();
            } else if (ending == 2) {
                parser->closePsd();
            } else {
                parser.reset();
            }
        }
        if (ending == 3)
            return;
        if (ending == 2) {
            QCOMPARE(parser->getReadedPercent(), 0);
            QVERIFY(parser->getLayerInfo().isEmpty());
            return;
        }
        QCOMPARE(parser->getReadedPercent(), 100);
        QCOMPARE(parser->errorCode, int(ZO_OK));
        QVERIFY2(parser->errorText().isEmpty(), qPrintable(parser->errorText()));
        QCOMPARE(parser->getLayerInfo().size(), layers);
        QCOMPARE(parser->errorCode, int(ZO_OK));
        if (ending == 0) {
            QVERIFY(parser->compositeImage);
            QVERIFY(parser->getLayerImage(layers));
        } else {
            QVERIFY(!parser->compositeImage);
            QVERIFY(!parser->getLayerImage(layers));
        }
    }

    // A reader destroyed while its threads decode joins them first.
    void destroyedWhileDecoding()
    {
        const QByteArray file = layeredFile(16, 128, 2);
        for (int round = 0; round < 5; ++round) {
            auto *parser = new CZoPsdParser;
            parser->setDecodeThreads(4);
            QVERIFY(parser->openPsdData(file));
            parser->startReadData(true);
            delete parser;
        }
        CZoPsdParser reopened;
        reopened.setDecodeThreads(2);
        QVERIFY(reopened.openPsdData(file));
        reopened.startReadData(true);
        QVERIFY(reopened.openPsdData(file)); // open again while decoding
        QCOMPARE(reopened.getReadedPercent(), 0);
    }

    // Percent is monotonic and reaches 100 on success and on damage.
    void percentMonotonic_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<int>("cut");
        QTest::newRow("sound") << false << 0;
        QTest::newRow("composite cut") << true << 200;
        QTest::newRow("layers cut: the open fails") << true << 100000;
    }
    void percentMonotonic()
    {
        QFETCH(bool, damaged);
        QFETCH(int, cut);
        QByteArray file = layeredFile(12, 96, 3);
        file.chop(cut);
        CZoPsdParser parser;
        parser.setDecodeThreads(2);
        QVERIFY(parser.openPsdData(file) || damaged);
        parser.startReadData(true);
        QVERIFY(percentRisesTo100(parser));
        if (!damaged) {
            QCOMPARE(parser.errorCode, int(ZO_OK));
            QVERIFY(parser.compositeImage);
        }
    }

    // Eight readers decoding layers at once, each with its own threads, give
    // what one reader gives alone.
    void eightLayerReadersAtOnce()
    {
        QVector<QByteArray> files;
        for (int i = 0; i < 8; ++i)
            files << layeredFile(4, 64 + i, 10 + i);
        auto readAll = [](const QByteArray &file, QVector<QImage> *out) {
            CZoPsdParser parser;
            parser.setDecodeThreads(2);
            if (!parser.openPsdData(file))
                return;
            parser.startReadData(true);
            for (PSDLayerRecord *r : parser.getLayerInfo())
                if (QImageEx *image = parser.getLayerImage(r->layerKey))
                    out->append(*image);
        };
        QVector<QVector<QImage>> expected(8), got(8);
        for (int i = 0; i < 8; ++i) {
            readAll(files[i], &expected[i]);
            QCOMPARE(expected[i].size(), 4);
        }
        std::vector<std::thread> readers;
        for (int i = 0; i < 8; ++i)
            readers.emplace_back(readAll, files[i], &got[i]);
        for (std::thread &reader : readers)
            reader.join();
        for (int i = 0; i < 8; ++i)
            QCOMPARE(got[i], expected[i]);
    }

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
