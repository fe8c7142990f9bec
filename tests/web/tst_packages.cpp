// The feature packages: the video features follow the distribution's FFmpeg
// run-time library, the user is told which package provides it when it is
// missing, and nothing is ever downloaded or unpacked into the plug-in folder.

#include "TestMain.h"
#include "WebFixture.h"

#include "net/update/FileDownloadController.h"
#include "web/KVPackageDownloadController.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using webtest::WebFixture;

class TestPackages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and every data row. The library choice is
    // static, so without the reset a row's fake path would carry over into the next test.
    void cleanup() { CKVPackageDownloadController::setVideoRuntimeLibrary(QString(), 0); }

    void videoFollowsTheRuntimeLibrary_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("available");
        // This row looks at the real machine: it passes only where FFmpeg's libavutil 57 is
        // installed.
        QTest::newRow("FFmpeg's libavutil 57") << QString() << 0 << true;
        QTest::newRow("missing library") << QStringLiteral("/nonexistent/libavutil.so.57") << 0 << false;
        // The "%1" is only a marker. The file has to lie in the fixture's folder, which does not
        // exist yet while the rows are being built, so the test body swaps in the real path.
        QTest::newRow("a file that is no library") << QStringLiteral("%1") << 0 << false;
    }
    void videoFollowsTheRuntimeLibrary()
    {
        QFETCH(QString, library);
        QFETCH(int, version);
        QFETCH(bool, available);
        WebFixture f;
        if (library == QLatin1String("%1"))
            library = f.store->write(QStringLiteral("libfake.so"), "not a library");
        // Set before the controller is built, so the choice is in force whenever the controller
        // looks at it.
        CKVPackageDownloadController::setVideoRuntimeLibrary(library, version);
        CKVPackageDownloadController packages;
        packages.setDownloadController(FileDownloadController::GetInstance().get());
        // Both spies are attached before the first call, so a signal sent by any of the calls
        // below is counted.
        QSignalSpy told(&packages, &CKVPackageDownloadController::notAvailable);
        QSignalSpy downloading(&packages, &CKVPackageDownloadController::videoFileDownloadingChanged);

        QCOMPARE(packages.getVideoEnable(), available);
        // The same answer read by property name, the way QML reaches it, must agree with the
        // getter.
        QCOMPARE(packages.property("videoEnable").toBool(), available);
        packages.downloadVideoInfo();
        // Delivers queued signals and events, so that a late notice or a late start of a download
        // would still be caught by the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(told.size(), available ? 0 : 1);
        if (!available) {
            // The notice has to name the package to install, not merely say that something is
            // missing.
            QVERIFY(told.first().first().toString().contains(QLatin1String("libavutil57")));
            // The text stays readable after the signal, so a page opened later can show the same
            // notice.
            QCOMPARE(packages.videoNotice(), told.first().first().toString());
        } else {
            QVERIFY(packages.videoNotice().isEmpty());
        }
        // No description, no package: nothing requested, nothing in the plug-in folder.
        QVERIFY(f.server.requests().isEmpty());
        QVERIFY(!FileDownloadController::GetInstance()->isDownloading(f.store->store()->getPluginPath()
                                                                       + QStringLiteral("/video_win64.json")));
        // entryList() is empty for a folder that is absent as well as for one with nothing in it,
        // so the check holds whether or not the folder was created.
        QVERIFY(QDir(f.store->store()->getPluginPath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        QCOMPARE(downloading.size(), 0);
        QVERIFY(!packages.getVideoFileDownloading());
    }

    void aPackageResultUnpacksNothing()
    {
        WebFixture f;
        CKVPackageDownloadController packages;
        const QString plugins = f.store->store()->getPluginPath();
        // QFile::copy() does not create folders, so the plug-in folder must exist before the
        // archive is placed in it.
        QDir().mkpath(plugins);
        // The content begins with the signature of a zip file. The space after \x04 also ends the
        // hex escape; an "a" directly behind it would be read as one more hex digit.
        const QString archive = f.store->write(QStringLiteral("pkg.zip"), "PK\x03\x04 a native-library archive");
        QVERIFY(QFile::copy(archive, plugins + QStringLiteral("/pkg.zip")));
        QSignalSpy done(&packages, &CKVPackageDownloadController::videoFileDownloaded);
        // Reports the package and then its description as finished, with the archive really in
        // place. Neither result may emit videoFileDownloaded, create the video folder, leave an
        // ".ok" marker or remove the archive.
        packages.OnDownloadResult(plugins + QStringLiteral("/pkg.zip"), QStringLiteral("0"),
                                  QStringLiteral("downloadVideoFile"), QString());
        packages.OnDownloadResult(plugins + QStringLiteral("/pkg.zip"), QStringLiteral("0"),
                                  QStringLiteral("downloadVideoInfo"));
        QCOMPARE(done.size(), 0);
        QVERIFY(!QFileInfo::exists(f.store->store()->getVideoPluginPath()));
        QVERIFY(!QFileInfo::exists(plugins + QStringLiteral("/pkg.zip.ok")));
        QVERIFY(QFileInfo::exists(plugins + QStringLiteral("/pkg.zip")));
    }

    // The manager of an earlier window may be gone when the next one hands
    // its own over.
    void aManagerThatWentIsLetGo()
    {
        WebFixture f;
        CKVPackageDownloadController packages;
        auto first = std::make_unique<FileDownloadController>();
        packages.setDownloadController(first.get());
        // Destroys the manager while the controller still refers to it. The controller must then
        // report null, not a dangling pointer.
        first.reset();
        QVERIFY(!packages.downloadController());
        // Declared after packages, so it is destroyed first when the test ends: the controller
        // outlives this manager too.
        FileDownloadController second;
        packages.setDownloadController(&second);
        QCOMPARE(packages.downloadController(), &second);
    }

    void localAiIsOffWithoutItsModels()
    {
        WebFixture f;
        CKVPackageDownloadController packages;
        // Read before aiEnable: only the package folder is looked at.
        QVERIFY(!packages.getStylizeEnable());
        QVERIFY(!packages.getAiEnable());
        // Creates the style folder so that the second round of checks differs from the first in
        // this one thing.
        QDir().mkpath(f.store->store()->getAiPluginPath() + QStringLiteral("/style"));
        // A folder alone does not switch them on: the image library has no models.
        QVERIFY(!packages.getStylizeEnable());
        QVERIFY(!packages.getAiEnable());
        // Separate from the two switches above: the AI function is reported as present even while
        // both of them are off.
        QVERIFY(packages.hasAiFunction());
        QVERIFY(!packages.property("aiFileDownloading").toBool());
        QVERIFY(!packages.property("stylizeFileDownloading").toBool());
    }
};

VMC_TEST_CLASS(TestPackages)
#include "tst_packages.moc"
