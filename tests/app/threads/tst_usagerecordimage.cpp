#include "TestMain.h"
#include "TestFixtures.h"
#include "tst_settingfixture.h"

#include "app/URSaveTaskScheduler.h"
#include "mainwindow/KVMainWindowUsageRecordImage.h"

#include <QEvent>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// One request made the way QML's loader threads make it: on a thread of its
// own, while the window's thread goes on running its events.
class LoaderRequest
{
public:
    LoaderRequest(QObject *window, const QString &id, UsageRecordSource source)
        : m_thread(QThread::create([this, window, id, source] {
            m_image = requestUsageRecordImage(window, id, source);
            m_done = true;
        }))
    {
        m_thread->start();
    }

    ~LoaderRequest()
    {
        m_thread->wait();
        delete m_thread;
    }

    bool done() const { return m_done; }
    // Read after done(): joining the thread publishes its result.
    QImage image()
    {
        m_thread->wait();
        return m_image;
    }

private:
    std::atomic<bool> m_done{false};
    QImage m_image;
    QThread *m_thread;
};

// A window that goes away before it answers: the queued request is dropped
// unrun, as it is when the window is deleted with the request still queued.
class VanishingWindow : public QObject
{
public:
    std::atomic<int> dropped{0};

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall) {
            ++dropped;
            return true;
        }
        return QObject::event(event);
    }
};

QString idOf(const QString &thumbnail, int preview = 1)
{
    return QStringLiteral("UsageRecord?strKey=") + thumbnail + QStringLiteral("&prviewId=") + QString::number(preview);
}

QString keyInUrl(const QString &url)
{
    const int start = url.indexOf(QLatin1String("strKey=")) + 7;
    return url.mid(start, url.lastIndexOf(QLatin1String("&prviewId=")) - start);
}

} // namespace

class TestUsageRecordImage : public QObject
{
    Q_OBJECT

private:
    settingtest::StoreFixture *m_store = nullptr;
    vmctest::TempFolder *m_files = nullptr;
    CURSaveTaskScheduler *m_records = nullptr;
    QObject *m_window = nullptr;

    UsageRecordSource openWindow()
    {
        CURSaveTaskScheduler *records = m_records;
        return [records] { return records; };
    }

    // The records' thumbnail of a picture at source, written as a plain picture; empty when not written.
    QString writeThumbnail(const QString &source, const QSize &size, const QColor &color)
    {
        const QString thumbnail = m_records->thumbnailPath(source);
        QImage dot(size, QImage::Format_RGB32);
        dot.fill(color);
        return dot.save(thumbnail, "PNG") ? thumbnail : QString();
    }

    QString makePicture(const QString &name, const QSize &size, const QColor &color)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = m_files->file(name);
        image.save(path, "PNG");
        return path;
    }

private slots:
    void init()
    {
        m_store = new settingtest::StoreFixture;
        m_store->store();
        m_files = new vmctest::TempFolder;
        m_records = new CURSaveTaskScheduler;
        m_window = new QObject;
    }

    void cleanup()
    {
        delete m_records;
        QThreadPool::globalInstance()->waitForDone();
        delete m_window;
        delete m_files;
        delete m_store;
    }

    // Loader threads ask while a thumbnail run writes the thumbnails on the
    // pool; once the run has reported every row, each request answers its
    // thumbnail.
    void loaderThreadsDuringAThumbnailRun()
    {
        const QList<QColor> colors{Qt::red, Qt::green, Qt::blue};
        QStringList paths;
        for (int i = 0; i < colors.size(); ++i) {
            paths << makePicture(QStringLiteral("p%1.png").arg(i), QSize(400 + 40 * i, 200), colors.at(i));
            m_records->addRecord(paths.last());
        }
        QSignalSpy updated(m_records, &CURSaveTaskScheduler::notifUpdateThumb);
        m_records->doLoadThumb();
        {
            // Asked while the run may still be writing: any answer will do, as
            // long as nothing is read half-written.
            std::vector<std::unique_ptr<LoaderRequest>> early;
            for (const QString &path : qAsConst(paths))
                early.push_back(std::make_unique<LoaderRequest>(m_window, idOf(m_records->thumbnailPath(path)),
                                                                openWindow()));
            for (const auto &request : early)
                QTRY_VERIFY_WITH_TIMEOUT(request->done(), 60000);
            for (const auto &request : early) {
                const QImage image = request->image();
                QVERIFY(image.isNull() || image.width() == 256);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(updated.count(), paths.size(), 60000);

        std::vector<std::unique_ptr<LoaderRequest>> late;
        for (int row = 0; row < paths.size(); ++row) {
            const QString url = m_records->getRecordsMoreModel()->get(row, QStringLiteral("url")).toString();
            late.push_back(std::make_unique<LoaderRequest>(m_window, idOf(keyInUrl(url), row + 7), openWindow()));
        }
        for (const auto &request : late)
            QTRY_VERIFY_WITH_TIMEOUT(request->done(), 60000);
        // The full model is newest first.
        for (int row = 0; row < paths.size(); ++row) {
            const QImage image = late.at(row)->image();
            QVERIFY(!image.isNull());
            QCOMPARE(image.width(), 256);
            QCOMPARE(image.pixelColor(10, 10), colors.at(colors.size() - 1 - row));
        }
    }

    // The window's own thread is answered at once, without a hand-over.
    void windowThreadIsAnsweredDirectly()
    {
        const QString thumbnail = writeThumbnail(QStringLiteral("/somewhere/x.png"), QSize(4, 3), Qt::yellow);
        QVERIFY(!thumbnail.isEmpty());
        QCOMPARE(requestUsageRecordImage(m_window, idOf(thumbnail), openWindow()).size(), QSize(4, 3));
        // The key ends at the preview number; without one it runs to the end.
        QCOMPARE(requestUsageRecordImage(m_window, QStringLiteral("UsageRecord?strKey=") + thumbnail, openWindow())
                     .size(),
                 QSize(4, 3));
    }

    void emptyAnswers_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed window") << QString() << true;
        QTest::newRow("no key") << QStringLiteral("UsageRecord?prviewId=1") << false;
        QTest::newRow("empty key") << QStringLiteral("UsageRecord?strKey=&prviewId=1") << false;
        QTest::newRow("outside the records") << QStringLiteral("UsageRecord?strKey=/etc/hostname&prviewId=1") << false;
    }

    // A closed window, a missing key or a file that is no thumbnail of the
    // records: an empty image, from a loader thread as from the window's own.
    void emptyAnswers()
    {
        QFETCH(QString, id);
        QFETCH(bool, closed);
        const QString thumbnail = writeThumbnail(QStringLiteral("/somewhere/y.png"), QSize(2, 2), Qt::cyan);
        QVERIFY(!thumbnail.isEmpty());
        if (id.isEmpty())
            id = idOf(thumbnail);
        const UsageRecordSource source = closed ? UsageRecordSource([] { return nullptr; }) : openWindow();
        LoaderRequest request(m_window, id, source);
        QTRY_VERIFY_WITH_TIMEOUT(request.done(), 60000);
        QVERIFY(request.image().isNull());
        QVERIFY(requestUsageRecordImage(m_window, id, source).isNull());
    }

    // The window goes away with the request still queued: the loader thread
    // is let go with an empty image instead of waiting for an answer.
    void windowGoneBeforeItAnswers()
    {
        const QString thumbnail = writeThumbnail(QStringLiteral("/somewhere/z.png"), QSize(2, 2), Qt::magenta);
        QVERIFY(!thumbnail.isEmpty());
        VanishingWindow window;
        LoaderRequest request(&window, idOf(thumbnail), openWindow());
        QTRY_VERIFY_WITH_TIMEOUT(request.done(), 60000);
        QVERIFY(request.image().isNull());
        QTRY_COMPARE_WITH_TIMEOUT(window.dropped.load(), 1, 60000);
        QVERIFY(requestUsageRecordImage(nullptr, idOf(thumbnail), openWindow()).isNull());
    }

    // A window starting to tear down lets go of the loader thread that waits
    // for its answer while its own thread is held up (a window's destructor
    // waits for its views' loaders), and answers later requests with an
    // empty image without asking.
    void closingWindowLetsItsLoadersGo()
    {
        const QString thumbnail = writeThumbnail(QStringLiteral("/somewhere/w.png"), QSize(2, 2), Qt::green);
        QVERIFY(!thumbnail.isEmpty());
        QThread windowThread;
        auto *window = new QObject;
        window->moveToThread(&windowThread);
        windowThread.start();
        openUsageRecordImages(window);
        QSemaphore heldUp;
        QMetaObject::invokeMethod(window, [&heldUp] { heldUp.acquire(); });
        {
            LoaderRequest request(window, idOf(thumbnail), openWindow());
            QTRY_VERIFY_WITH_TIMEOUT(usageRecordImagesWaiting(window), 60000);
            closeUsageRecordImages(window);
            QVERIFY(!usageRecordImagesWaiting(window));
            QTRY_VERIFY_WITH_TIMEOUT(request.done(), 60000);
            QVERIFY(request.image().isNull());
            QVERIFY(requestUsageRecordImage(window, idOf(thumbnail), openWindow()).isNull());
            QVERIFY(!usageRecordImagesWaiting(window));
        }
        heldUp.release();
        window->deleteLater();
        windowThread.quit();
        QVERIFY(windowThread.wait(60000));
    }
};

VMC_TEST_CLASS(TestUsageRecordImage)
#include "tst_usagerecordimage.moc"
