// The local sound and video lists: a folder's files behind the leading rows,
// their titles and lengths as the analysis finds them, scanners reused per
// folder, reports of other folders dropped, and no scanner left running.

#include "TestMain.h"
#include "TestFixtures.h"

#include "materials/LocalMediaListHost.h"
#include "materials/LocalMediaLists.h"
#include "materials/LocalMediaManage.h"
#include "media/KVSoundMaterial.h"
#include "ui/ObjectListModel.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Stands in for the window: each call is only recorded, so a test can check afterwards which
// folders the lists announced and how often they asked for a position reset.
class FakeListHost : public ILocalMediaListHost
{
public:
    void setLocalFolder(const QString &folder) override { folders << folder; }
    void resetBrowsePosition() override { ++resets; }
    QStringList folders;
    int resets = 0;
};

// One comma-separated list of roles for both models. The compiler joins the two literals, so the
// comma after subList must stay, or two roles would merge into subListplaystate.
const char *const kRoles = "id,sname,content,file,ofile,url,label,jsonPath,likeCount,downloadCount,flag,subList,"
                           "playstate,idx";

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test function, so the media
// files are shared while host, models, analyser and lists are new every time. Scanning and
// analysis finish later, which is why many checks poll with QTRY macros that keep the event loop
// running.
class TestLocalMediaLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
        // A skip raised in initTestCase skips every test of the class, so none runs without the
        // files made below.
        if (sox.isEmpty() || lame.isEmpty())
            QSKIP("sox and lame make the files here");
        m_folder = std::make_unique<vmctest::TempFolder>();
        m_sounds = m_folder->file(QStringLiteral("sounds"));
        QDir().mkpath(m_sounds);
        const QString wav = m_sounds + QStringLiteral("/bell.wav");
        // With -n sox needs no input and synthesises two seconds of a 500 Hz sine. That length is
        // what the list must later show as 00:02.
        QCOMPARE(QProcess::execute(sox, {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                         QStringLiteral("-c"), QStringLiteral("2"), wav,
                                         QStringLiteral("synth"), QStringLiteral("2"), QStringLiteral("sine"),
                                         QStringLiteral("500")}),
                 0);
        // Encodes the wav, so it must run after sox. The tag title Take differs from the base name
        // take only in its capital, which is enough to tell where a shown title came from.
        QCOMPARE(QProcess::execute(lame, {QStringLiteral("--quiet"), QStringLiteral("--tt"), QStringLiteral("Take"),
                                          wav, m_sounds + QStringLiteral("/take.mp3")}),
                 0);
        m_folder->write(QStringLiteral("sounds/notes.txt"), "not listed");
        // Plain text under a video name: it must stay out of the sound list, yet it is the one row
        // the video list finds by its name.
        m_folder->write(QStringLiteral("sounds/clip.mp4"), "a video, not a sound");
        m_folder->write(QStringLiteral("empty/readme.txt"), "nothing to list");
    }

    void init()
    {
        m_host = std::make_unique<FakeListHost>();
        m_audio = std::make_unique<CObjectListModel>();
        m_audio->initRoles(QLatin1String(kRoles));
        m_video = std::make_unique<CObjectListModel>();
        m_video->initRoles(QLatin1String(kRoles));
        // The lists get the host by reference and the models as raw pointers, so all three must
        // exist first and outlive them.
        m_lists = std::make_unique<CLocalMediaLists>(*m_host, m_audio.get(), m_video.get());
        m_analyser = std::make_unique<CKVSoundMaterial>();
        m_lists->setSoundAnalyser(m_analyser.get());
        // The window's routing of the analysis.
        connect(m_analyser.get(), &CKVSoundMaterial::analizedResult, m_lists.get(),
                [this](bool ok, const QString &path, int index, const QString &title, qint64 duration) {
                    // The lists are the connection's context object, so the connection ends with
                    // them and the lambda can't run on a destroyed object.
                    m_lists->routeAnalysis(ok, path, index, title, duration);
                });
    }

    void cleanup()
    {
        // The lists go first because they were given pointers to everything released after them.
        m_lists.reset();
        m_analyser.reset();
        m_audio.reset();
        m_video.reset();
        m_host.reset();
    }

    // Sound files at row 3 on: titles from the tag, else the base name, and lengths.
    void soundsAreListedAndAnalysed()
    {
        m_lists->folderChanged(CLocalMediaLists::Audio, m_sounds, true);
        // Three leading rows plus bell.wav and take.mp3 make five; the text file and the mp4 don't
        // count.
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->length(), 5, 10000);
        QCOMPARE(m_audio->get(0, QStringLiteral("id")).toInt(), -1);
        QCOMPARE(m_audio->get(2, QStringLiteral("id")).toInt(), -3);
        QCOMPARE(m_audio->get(3, QStringLiteral("file")).toString(), QStringLiteral("bell.wav"));
        QCOMPARE(m_audio->get(4, QStringLiteral("file")).toString(), QStringLiteral("take.mp3"));
        // Rows appear before their analysis is done, so title and length need waits of their own.
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->get(4, QStringLiteral("sname")).toString(), QStringLiteral("Take"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->get(3, QStringLiteral("content")).toString(), QStringLiteral("00:02"),
                                  20000);
        QCOMPARE(m_audio->get(3, QStringLiteral("sname")).toString(), QStringLiteral("bell"));
        // No wait here: title and duration travel in the same signal, and this row's title has
        // already arrived.
        QCOMPARE(m_audio->get(4, QStringLiteral("content")).toString(), QStringLiteral("00:02"));
        // The host is told the cleaned path. value(0) gives an empty string if nothing was
        // recorded, so the test fails instead of asserting.
        QCOMPARE(m_host->folders.value(0), QDir::cleanPath(m_sounds));
        QCOMPARE(m_host->resets, 1);
    }

    // Videos at row 1 on; an empty folder gives the leading rows alone.
    void videosAndEmptyFolders()
    {
        m_lists->folderChanged(CLocalMediaLists::Video, m_sounds, false);
        QTRY_COMPARE_WITH_TIMEOUT(m_video->length(), 2, 10000);
        QCOMPARE(m_video->get(0, QStringLiteral("id")).toInt(), -1);
        QCOMPARE(m_video->get(1, QStringLiteral("file")).toString(), QStringLiteral("clip.mp4"));
        QCOMPARE(m_video->get(1, QStringLiteral("content")).toString(), QString());
        m_lists->folderChanged(CLocalMediaLists::Audio, m_folder->file(QStringLiteral("empty")), false);
        QTRY_COMPARE_WITH_TIMEOUT(m_audio->length(), 3, 10000);
    }

    // The same folder again reuses its scanner; without force nothing happens.
    void scannersAreReused()
    {
        m_lists->folderChanged(CLocalMediaLists::Video, m_sounds, false);
        QTRY_COMPARE_WITH_TIMEOUT(m_video->length(), 2, 10000);
        CLocalMediaManage *first = m_lists->scanner(CLocalMediaLists::Video, QDir::cleanPath(m_sounds));
        QVERIFY(first);
        // Rows can show before the scanner has ended, so the end is awaited before the folder is
        // asked for again.
        QTRY_VERIFY(first->isFinished());
        m_lists->folderChanged(CLocalMediaLists::Video, m_sounds, false);
        QCOMPARE(m_video->length(), 2);
        m_lists->folderChanged(CLocalMediaLists::Video, m_sounds, true);
        // A forced change empties the model within the call. No event loop runs between the two
        // lines, so the refill can't come in before this check.
        QCOMPARE(m_video->length(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_video->length(), 2, 10000);
        // The same pointer, and a count of one below, show that the scanner was restarted rather
        // than replaced.
        QCOMPARE(m_lists->scanner(CLocalMediaLists::Video, QDir::cleanPath(m_sounds)), first);
        QCOMPARE(m_lists->scannerCount(CLocalMediaLists::Video), 1);
    }

    // Reports of a folder no longer wanted change nothing; one entry's report
    // replaces its own row only.
    void reportsOfOtherFoldersAreDropped()
    {
        const QString empty = QDir::cleanPath(m_folder->file(QStringLiteral("empty")));
        m_lists->folderChanged(CLocalMediaLists::Video, empty, false);
        QTRY_COMPARE_WITH_TIMEOUT(m_video->length(), 1, 10000);
        const QJsonArray other{QJsonObject{{QStringLiteral("file"), QStringLiteral("x.mp4")}}};
        // Index -1 marks a report on the folder as a whole. Its folder isn't the current one, so
        // the single leading row stays alone.
        m_lists->mergeReport(CLocalMediaLists::Video, QDir::cleanPath(m_sounds), other, -1);
        QCOMPARE(m_video->length(), 1);
        const QJsonArray mine{QJsonObject{{QStringLiteral("file"), QStringLiteral("a.mp4")},
                                          {QStringLiteral("sname"), 7}}};
        m_lists->mergeReport(CLocalMediaLists::Video, empty, mine, -1);
        QCOMPARE(m_video->length(), 2);
        // sname was sent as the number 7, not as text, and the row is added without that role.
        QVERIFY(!m_video->get(1).contains(QStringLiteral("sname")));
        const QJsonArray changed{QJsonObject{{QStringLiteral("file"), QStringLiteral("b.mp4")}}};
        // The index counts files, not rows: with one leading row, entry 0 is row 1, and row 0
        // keeps its id of -1.
        m_lists->mergeReport(CLocalMediaLists::Video, empty, changed, 0);
        QCOMPARE(m_video->get(1, QStringLiteral("file")).toString(), QStringLiteral("b.mp4"));
        QCOMPARE(m_video->get(0, QStringLiteral("id")).toInt(), -1);
        // Entry 5 would be row 6 of a model with two rows, so it is ignored and not appended.
        m_lists->mergeReport(CLocalMediaLists::Video, empty, changed, 5);
        QCOMPARE(m_video->length(), 2);
    }

    // Every scanner stops and goes with the lists.
    void noScannerIsLeft()
    {
        m_lists->folderChanged(CLocalMediaLists::Audio, m_sounds, false);
        m_lists->folderChanged(CLocalMediaLists::Audio, m_folder->file(QStringLiteral("empty")), false);
        m_lists->folderChanged(CLocalMediaLists::Video, m_sounds, false);
        // Changing folder keeps the earlier folder's scanner, so two sound folders give two.
        // Nothing waits for them, so release may meet scanners that are still running.
        QCOMPARE(m_lists->scannerCount(CLocalMediaLists::Audio), 2);
        m_lists->release(CLocalMediaLists::Audio);
        m_lists->release(CLocalMediaLists::Video);
        QCOMPARE(m_lists->scannerCount(CLocalMediaLists::Audio), 0);
        QCOMPARE(m_lists->scannerCount(CLocalMediaLists::Video), 0);
        // A result for a folder nobody scans goes nowhere.
        QVERIFY(!m_lists->routeAnalysis(true, m_sounds + QStringLiteral("/take.mp3"), 1, QStringLiteral("T"), 5));
    }

    void foldersOfPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::newRow("path") << "/a/b/c.wav" << "/a/b";
        QTest::newRow("file URL keeps its root") << "file:///a/b/c.wav" << "/a/b";
        // Without a slash there is nothing to cut, and the text comes back whole.
        QTest::newRow("no slash") << "c.wav" << "c.wav";
    }

    void foldersOfPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(CLocalMediaLists::folderOfPath(path), folder);
    }

private:
    // Members are destroyed in reverse order, so the lists go before analyser, models and host,
    // and the folder with the files goes last.
    std::unique_ptr<vmctest::TempFolder> m_folder;
    QString m_sounds;
    std::unique_ptr<FakeListHost> m_host;
    std::unique_ptr<CObjectListModel> m_audio;
    std::unique_ptr<CObjectListModel> m_video;
    std::unique_ptr<CKVSoundMaterial> m_analyser;
    std::unique_ptr<CLocalMediaLists> m_lists;
};

VMC_TEST_CLASS(TestLocalMediaLists)
#include "tst_materials_medialists.moc"
