// The recent projects' thumbnail run on the global thread pool: a second run
// asked for while one runs, a stopped scheduler, and the scheduler deleted
// while its run writes thumbnails.

#include "TestMain.h"
#include "TestFixtures.h"
#include "tst_settingfixture.h"

#include "app/URSaveTaskScheduler.h"
#include "ui/ObjectListModel.h"

#include <QDir>
#include <QSet>
#include <QThreadPool>
#include <QtTest>

class TestThumbnailRun : public QObject
{
    Q_OBJECT

private:
    settingtest::StoreFixture *m_store = nullptr;
    vmctest::TempFolder *m_files = nullptr;

    // count pictures with records, newest last; the paths in that order.
    QStringList addPictures(CURSaveTaskScheduler &records, int count, const QSize &size)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 360 / count, 200, 200));
            paths << m_files->file(QStringLiteral("picture%1.png").arg(i));
            if (!image.save(paths.last(), "PNG"))
                return {};
            records.addRecord(paths.last());
        }
        return paths;
    }

    // The thumbnail files in the records' folder.
    static QStringList thumbnails(const CURSaveTaskScheduler &records)
    {
        const QDir folder = QFileInfo(records.recordsFilePath()).dir();
        QStringList files = folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        for (QString &file : files)
            file = folder.filePath(file);
        return files;
    }

    // Lets every queued run end and its last reports arrive.
    static void drainPool()
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }

private slots:
    void init()
    {
        m_store = new settingtest::StoreFixture;
        m_store->store();
        m_files = new vmctest::TempFolder;
    }

    void cleanup()
    {
        drainPool();
        delete m_files;
        delete m_store;
    }

    void runsAskedFor_data()
    {
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("stoppedFirst");
        QTest::newRow("one run") << 1 << false;
        QTest::newRow("three runs at once") << 3 << false;
        QTest::newRow("stopped scheduler") << 2 << true;
    }

    // Runs asked for while one runs end at once (or find every thumbnail
    // made): each row is reported once. A stopped scheduler makes none.
    void runsAskedFor()
    {
        QFETCH(int, runs);
        QFETCH(bool, stoppedFirst);
        CURSaveTaskScheduler records;
        const QStringList paths = addPictures(records, 4, QSize(400, 240));
        QCOMPARE(paths.size(), 4);
        QSignalSpy updated(&records, &CURSaveTaskScheduler::notifUpdateThumb);
        if (stoppedFirst)
            records.stopTask();
        for (int i = 0; i < runs; ++i)
            records.doLoadThumb();
        drainPool();
        if (stoppedFirst) {
            QCOMPARE(updated.count(), 0);
            QCOMPARE(thumbnails(records), QStringList());
            return;
        }
        QCOMPARE(updated.count(), paths.size());
        QSet<int> rows;
        for (const QList<QVariant> &call : qAsConst(updated))
            rows.insert(call.at(0).toInt());
        QCOMPARE(rows.size(), paths.size());
        for (const QString &path : paths) {
            QVERIFY(records.hasThumbnail(path));
            QCOMPARE(QImage(records.thumbnailPath(path), "PNG").width(), 256);
        }
    }

    // Deleted while its run writes thumbnails: the destructor waits for the
    // file in hand, and nothing is written or reported after it returns.
    // Every thumbnail written is whole.
    void deletedDuringARun()
    {
        auto records = std::make_unique<CURSaveTaskScheduler>();
        const QStringList paths = addPictures(*records, 12, QSize(1200, 900));
        QCOMPARE(paths.size(), 12);
        const QString folder = QFileInfo(records->recordsFilePath()).path();
        int reported = 0;
        connect(records.get(), &CURSaveTaskScheduler::notifUpdateThumb, this, [&reported] { ++reported; });
        records->doLoadThumb();
        QTRY_VERIFY_WITH_TIMEOUT(reported > 0, 60000);
        const QDir dir(folder);
        const auto written = [&dir] { return dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name); };
        records.reset();
        const QStringList atDeletion = written();
        const int reportedAtDeletion = reported;
        drainPool();
        QCOMPARE(written(), atDeletion);
        QCOMPARE(reported, reportedAtDeletion);
        QVERIFY(!atDeletion.isEmpty());
        for (const QString &file : atDeletion)
            QCOMPARE(QImage(dir.filePath(file), "PNG").width(), 256);
    }
};

VMC_TEST_CLASS(TestThumbnailRun)
#include "tst_thumbnailrun.moc"
