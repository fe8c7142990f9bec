// The local sound and video scanners on their own: analysis asked for unknown
// files only, titles and durations kept in the folder's index and reused on
// the next scan, late results and play states matched by path, and the
// duration text.

#include "TestMain.h"
#include "TestFixtures.h"

#include "materials/LocalMediaManage.h"
#include "util/KVAppSetting.h"
#include "util/ListIndexFile.h"

#include <QDir>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// Stands in for the sound analyser: records what it is asked to analyse.
class FakeAnalyser : public QObject
{
    Q_OBJECT

public:
    // Invokable by name through the meta-object system: this class lives in an anonymous namespace
    // and has no base but QObject, so the scanner cannot know its type. The tests read the
    // requests by position, so their order has to be kept.
    Q_INVOKABLE void addSoundToAnalized(const QString &path, int index) { requests << qMakePair(path, index); }
    QList<QPair<QString, int>> requests;
};

// A QObject so that it can be the context of a connection: a signal emitted on another thread is
// then queued and runs on the test's thread, and the members need no lock. The price is that
// nothing arrives until the event loop runs.
struct Reports : public QObject
{
    // Replaces the rows but collects the indexes, so a test sees the newest state together with
    // the full sequence of reports. Index -1 stands for a report of the whole list, 0 and up for
    // the row that changed.
    void add(const QJsonArray &rows, int index)
    {
        last = rows;
        indexes << index;
    }
    QJsonArray last;
    QList<int> indexes;
    int ends = 0;
};

// Builds the path where the scanner keeps its index for a folder, so that a test can read the
// written file itself instead of the scanner's memory.
QString indexFile(const QString &kind, const QString &folder)
{
    return CKVAppSetting::GetInstance()->getAppDataPath(false) + kind + QLatin1Char('/')
           + ListIndexFile::folderKey(folder) + QStringLiteral(".list");
}

} // namespace

// A scan runs by start() and then wait(), but wait() blocks this thread and delivers nothing
// queued. That is why the tests follow or precede it with a QTRY macro or processEvents() before
// they look at what was reported, and call stopManage() before a scanner goes out of scope.
class TestLocalMediaScan : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so the changes one test makes to its files do not
    // reach the next. The path is cleaned because the tests append "/a.wav" and the like to it and
    // compare the result as plain text. Each file holds one byte, which matters to the
    // changed-file check.
    void init()
    {
        m_temp = std::make_unique<vmctest::TempFolder>();
        m_folder = QDir::cleanPath(m_temp->file(QStringLiteral("media")));
        for (const char *name : {"a.wav", "b.mp3", "c.m4a", "d.mp4", "e.avi", "notes.txt"})
            m_temp->write(QStringLiteral("media/") + QLatin1String(name), "x");
    }

    void cleanup()
    {
        m_temp.reset();
    }

    // Milliseconds are cut to whole seconds, not rounded: 3599999 gives 3599 s and so "59:59",
    // where rounding would give an hour. Hours appear once there is at least one and are not
    // padded: 3725000 ms is 3725 s, or 1 h, 2 min and 5 s. Negative input counts as zero.
    void durationTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "00:00";
        QTest::newRow("65 s") << qint64(65000) << "01:05";
        QTest::newRow("just under a second") << qint64(999) << "00:00";
        QTest::newRow("59:59") << qint64(3599999) << "59:59";
        QTest::newRow("1:02:05") << qint64(3725000) << "1:02:05";
        QTest::newRow("ten hours") << qint64(36000000) << "10:00:00";
        QTest::newRow("negative") << qint64(-5000) << "00:00";
    }

    void durationTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(formatDurationText(ms), text);
    }

    // Unknown sounds go to the analyser; each result is one row report and an
    // index write; a second scan takes the titles from the index and asks nothing.
    void analysisIsKeptAndReused()
    {
        // Declared before the scanner, and so destroyed after it: the scanner is given a plain
        // pointer to the analyser.
        FakeAnalyser analyser;
        Reports reports;
        auto scanner = std::make_unique<CLocalAudioManage>(m_folder);
        scanner->setAnalyser(&analyser);
        connect(scanner.get(), &CLocalAudioManage::notifyUpgradeAudioListModel, &reports,
                [&reports](const QString &, const QJsonArray &rows, int index, int) { reports.add(rows, index); });
        scanner->start();
        // The waiting macro runs the event loop, which lets requests queued from the scan thread
        // reach the analyser before wait() blocks this one.
        QTRY_COMPARE_WITH_TIMEOUT(analyser.requests.size(), 3, 20000);
        QVERIFY(scanner->wait(20000));
        // One report for the whole list, before any result is in; the two videos and the text file
        // are not among its rows.
        QCOMPARE(reports.indexes, QList<int>{-1});
        QCOMPARE(reports.last.size(), 3);
        // The number sent with a path is the row's position. It comes back with the result, and
        // path and position must then agree.
        QCOMPARE(analyser.requests.at(0), qMakePair(QString(m_folder + QStringLiteral("/a.wav")), 0));
        QCOMPARE(analyser.requests.at(2), qMakePair(QString(m_folder + QStringLiteral("/c.m4a")), 2));

        // A late result for another file at this position changes nothing.
        scanner->onSoundAnalizedResult(true, m_folder + QStringLiteral("/gone.wav"), 0, QStringLiteral("Gone"), 1000);
        // Another folder, and a position outside the rows.
        scanner->onSoundAnalizedResult(true, QStringLiteral("/elsewhere/a.wav"), 0, QStringLiteral("X"), 1000);
        scanner->onSoundAnalizedResult(true, m_folder + QStringLiteral("/a.wav"), 7, QStringLiteral("X"), 1000);
        // The slot is called directly and reports before it returns, so a count still at one here
        // shows that the three calls above were dropped.
        QCOMPARE(reports.indexes.size(), 1);

        // The third fails without learning its length.
        const QList<qint64> durations{65000, 3725000, 0};
        for (int i = 0; i < 3; ++i) {
            const auto &request = analyser.requests.at(i);
            scanner->onSoundAnalizedResult(i != 2, request.first, request.second, QStringLiteral("T%1").arg(i),
                                           durations.at(i));
            // Read from disk in each round, which proves a write per result and not one at the
            // end. The failed third row is marked as checked too; otherwise the next scan would
            // ask for it again.
            const QJsonObject written =
                ListIndexFile::readList(indexFile(QStringLiteral("audio_list"), m_folder)).at(i).toObject();
            QVERIFY(written.value(QStringLiteral("checked")).toBool());
        }
        QCOMPARE(reports.indexes, (QList<int>{-1, 0, 1, 2}));
        QCOMPARE(reports.last.at(1).toObject().value("content").toString(), QStringLiteral("1:02:05"));
        // An unknown length leaves the text empty, unlike formatDurationText(0), which gives
        // "00:00".
        QCOMPARE(reports.last.at(2).toObject().value("content").toString(), QString());
        QCOMPARE(reports.last.at(2).toObject().value("sname").toString(), QStringLiteral("T2"));
        // A result for a row already known is ignored.
        scanner->onSoundAnalizedResult(true, analyser.requests.at(0).first, 0, QStringLiteral("Again"), 1);
        QCOMPARE(reports.indexes.size(), 4);

        // The same folder again, with a new scanner.
        FakeAnalyser second;
        Reports again;
        auto rescan = std::make_unique<CLocalAudioManage>(m_folder);
        rescan->setAnalyser(&second);
        connect(rescan.get(), &CLocalAudioManage::notifyUpgradeAudioListModel, &again,
                [&again](const QString &, const QJsonArray &rows, int index, int) { again.add(rows, index); });
        rescan->start();
        QVERIFY(rescan->wait(20000));
        // The sequence is the same as with an analyser: the list first, then one report for each
        // row whose title and duration come from the index.
        QTRY_COMPARE(again.indexes, (QList<int>{-1, 0, 1, 2}));
        // One more pass of the event loop, so that a request still in the queue would show up
        // before the list is checked for being empty.
        QCoreApplication::processEvents();
        QVERIFY(second.requests.isEmpty());
        QCOMPARE(again.last.at(0).toObject().value("sname").toString(), QStringLiteral("T0"));
        QCOMPARE(again.last.at(1).toObject().value("content").toString(), QStringLiteral("1:02:05"));
        rescan->stopManage();

        // A sound recorded again under its name is analysed again; the others are not.
        m_temp->write(QStringLiteral("media/b.mp3"), "a longer take");
        FakeAnalyser third;
        auto changed = std::make_unique<CLocalAudioManage>(m_folder);
        changed->setAnalyser(&third);
        changed->start();
        QVERIFY(changed->wait(20000));
        QTRY_COMPARE(third.requests.size(), 1);
        QCOMPARE(third.requests.at(0), qMakePair(QString(m_folder + QStringLiteral("/b.mp3")), 1));
        changed->stopManage();
        scanner->stopManage();
    }

    // Play states: the path must be the row's exactly.
    void playStates()
    {
        Reports reports;
        CLocalAudioManage scanner(m_folder);
        connect(&scanner, &CLocalAudioManage::notifyUpgradeAudioListModel, &reports,
                [&reports](const QString &, const QJsonArray &rows, int index, int) { reports.add(rows, index); });
        scanner.start();
        QVERIFY(scanner.wait(20000));
        QTRY_COMPARE(reports.indexes.size(), 1);
        // Differs from the row's path by case alone and is ignored, even on a system where both
        // names open the same file.
        scanner.onSoundPlayingChanged(true, m_folder + QStringLiteral("/B.mp3"), 1);
        QCOMPARE(reports.indexes.size(), 1);
        scanner.onSoundPlayingChanged(true, m_folder + QStringLiteral("/b.mp3"), 1);
        QCOMPARE(reports.indexes.last(), 1);
        QVERIFY(reports.last.at(1).toObject().value("playstate").toBool());
        // The flag has to be in the scanner's own rows as well as in the reported copy, or a later
        // report would lose it.
        QVERIFY(scanner.entries().at(1).toObject().value("playstate").toBool());
        scanner.stopManage();
    }

    // The selector decides what is listed, not the kind of scanner: "audio" and "video" filter by
    // type, while any other text, the empty one included, lists the whole folder.
    void selectors_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("audio") << false << "audio" << QStringList{"a.wav", "b.mp3", "c.m4a"};
        QTest::newRow("video") << true << "video" << QStringList{"d.mp4", "e.avi"};
        QTest::newRow("sound scanner, any other")
            << false << "x" << QStringList{"a.wav", "b.mp3", "c.m4a", "d.mp4", "e.avi", "notes.txt"};
        QTest::newRow("video scanner, any other")
            << true << "" << QStringList{"a.wav", "b.mp3", "c.m4a", "d.mp4", "e.avi", "notes.txt"};
    }

    // What each selector lists; a video folder gets exactly one report per scan.
    void selectors()
    {
        QFETCH(bool, video);
        QFETCH(QString, selector);
        QFETCH(QStringList, files);
        Reports reports;
        std::unique_ptr<CLocalMediaManage> scanner;
        // The two scanners report through signals of different names, so each is connected through
        // its own type before the base pointer takes it over.
        if (video) {
            auto *v = new CLocalVideoManage(m_folder, selector);
            connect(v, &CLocalVideoManage::notifyUpgradeVideoListModel, &reports,
                    [&reports](const QString &, const QJsonArray &rows, int index, int) { reports.add(rows, index); });
            scanner.reset(v);
        } else {
            auto *a = new CLocalAudioManage(m_folder, selector);
            connect(a, &CLocalAudioManage::notifyUpgradeAudioListModel, &reports,
                    [&reports](const QString &, const QJsonArray &rows, int index, int) { reports.add(rows, index); });
            scanner.reset(a);
        }
        // The same object scans twice. Events are processed after each run, so the first report is
        // in before the second scan starts.
        for (int scan = 0; scan < 2; ++scan) {
            scanner->start();
            QVERIFY(scanner->wait(20000));
            QCoreApplication::processEvents();
        }
        QStringList listed;
        for (const QJsonValue &row : reports.last)
            listed << row.toObject().value(QStringLiteral("file")).toString();
        // Sorted because the order of the rows is not under test here.
        listed.sort();
        QCOMPARE(listed, files);
        if (video)
            QCOMPARE(reports.indexes, (QList<int>{-1, -1}));
        scanner->stopManage();
    }

    // A folder that does not exist must still end the scan with its end signal, or a listener
    // waiting for it would wait for good.
    void missingFolder()
    {
        CLocalVideoManage scanner(m_temp->file(QStringLiteral("gone")));
        int ends = 0;
        connect(&scanner, &CLocalVideoManage::notifyVideoFolderThreadEnd, this, [&ends]() { ++ends; });
        scanner.start();
        QVERIFY(scanner.wait(20000));
        QTRY_COMPARE(ends, 1);
        scanner.stopManage();
    }

private:
    std::unique_ptr<vmctest::TempFolder> m_temp;
    QString m_folder;
};

VMC_TEST_CLASS(TestLocalMediaScan)
#include "tst_materials_mediascan.moc"
