// Small services of start-up: the framework's configuration, the application
// font list, the painter folder and the new-features guide controller that
// the application instance keeps.

#include "TestMain.h"
#include "tst_instancefixture.h"

#include "app/AppFontPaths.h"
#include "app/FrameworkStart.h"
#include "app/NewFeaturesGuideController.h"
#include "util/KVAppSetting.h"

#include <framework/IFramework.h>

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

using settingtest::StoreFixture;

// Tests that need settings build their own fixture, and the store ends with it, so one test's ini
// text does not reach the next.
class TestStartupServices : public QObject
{
    Q_OBJECT

private slots:
    void noFrameworkObjectStopsStartup();
    void frameworkIsConfiguredInOrder();
    void fontPaths_data();
    void fontPaths();
    void fontPathsWithoutFolder();
    void painterPathIsCreated();
    void guidanceTimerWaitsToBeStarted();
    void guidanceTimeoutWithoutWindowDoesNothing();
    void onlineModeFollowsTheInstallation_data();
    void onlineModeFollowsTheInstallation();
    void startPageTextsAreTranslated();
};

void TestStartupServices::noFrameworkObjectStopsStartup()
{
    StoreFixture fixture;
    QVERIFY(!configureFramework(nullptr, 1920, 1040, 96.0, 96.0));
}

void TestStartupServices::frameworkIsConfiguredInOrder()
{
    StoreFixture fixture;
    IFramework *framework = CreateFramework(0);
    QVERIFY(configureFramework(framework, 2048, 1152, 91.0, 92.0));

    // The framework records the setters in call order, so the list pins both the set of calls and
    // their order: callbacks, scales and default font go in before start, the startup flag and the
    // physical DPI after it. A setter added, dropped or moved in configureFramework() has to be
    // changed here too.
    const QStringList expected = {"setVersion",        "setDesktopSize",       "setStartupIntOption",
                                  "setObjectCallback", "setPathCallback",      "setValueCallback",
                                  "setScale",          "setHeightScale",       "setStartupRealOption",
                                  "setDefaultFont",    "start",                "setStartupFlagOption",
                                  "setPhysicalDpi"};
    QCOMPARE(framework->getStartupSequence(), expected);
    QCOMPARE(framework->getVersion(), QStringLiteral("1.0.0"));
    QCOMPARE(framework->getDesktopSize(), QSize(2048, 1152));
    QVERIFY(framework->getObjectCallback());
    // The two scales differ, as do the two DPI values below, so a swapped pair would be noticed.
    QCOMPARE(framework->getScale(), 2.0f);
    QCOMPARE(framework->getHeightScale(), 1.5f);
    QCOMPARE(framework->getDefaultFont().pointSize(), 20);
    QCOMPARE(framework->getPhysicalDpi(), QPointF(91.0, 92.0));
    ReleaseFramework();
}

void TestStartupServices::fontPaths_data()
{
    QTest::addColumn<QByteArray>("suffixSetting");
    QTest::addColumn<QStringList>("expected"); // relative to the fonts folder

    // An empty setting leaves the section out of the ini text, which tests the defaults: ttf and
    // TTF, but not otf. Matching is case-sensitive, so ttf alone drops b.TTF in the next row.
    QTest::newRow("default suffixes") << QByteArray() << QStringList{"a.ttf", "b.TTF", "sub/d.ttf"};
    QTest::newRow("lower case only") << QByteArray("font.suffix=ttf\n") << QStringList{"a.ttf", "sub/d.ttf"};
    QTest::newRow("four suffixes") << QByteArray("font.suffix=\"ttf;TTF;otf;OTF\"\n")
                                   << QStringList{"a.ttf", "b.TTF", "c.otf", "sub/d.ttf"};
    QTest::newRow("none matches") << QByteArray("font.suffix=woff\n") << QStringList();
}

void TestStartupServices::fontPaths()
{
    QFETCH(QByteArray, suffixSetting);
    QFETCH(QStringList, expected);

    QByteArray ini = settingtest::standardIni();
    if (!suffixSetting.isEmpty())
        ini += "[FontSetting]\n" + suffixSetting;
    StoreFixture fixture(ini);
    // The last two names are decoys: one has the suffix in the middle, the other is the suffix
    // without a dot, and no row expects them. The file in sub shows that subfolders are searched.
    for (const char *name : {"a.ttf", "b.TTF", "c.otf", "sub/d.ttf", "e.ttf.bak", "ttf"})
        fixture.write(QStringLiteral("install/fonts/") + QLatin1String(name), QByteArrayLiteral("font"));
    fixture.store();

    const QString folder = QDir(fixture.installDir()).absoluteFilePath(QStringLiteral("fonts"));
    QStringList found;
    for (const QString &path : getAppFontPaths()) {
        QVERIFY2(QFileInfo(path).isAbsolute(), qPrintable(path));
        found.append(QDir(folder).relativeFilePath(path));
    }
    // Folder listings come in no promised order, so the result is sorted; the sort is
    // case-sensitive and each expected list must be written in that order.
    found.sort();
    QCOMPARE(found, expected);
}

void TestStartupServices::fontPathsWithoutFolder()
{
    StoreFixture fixture;
    fixture.store();
    QVERIFY(getAppFontPaths().isEmpty());
}

void TestStartupServices::painterPathIsCreated()
{
    StoreFixture fixture;
    // Asking for the path is what creates the folder; the returned text ends with a slash, so file
    // names can be appended directly.
    const QString path = fixture.store()->getPainterPath();
    QCOMPARE(path, fixture.dataDir() + QStringLiteral("painter/"));
    QVERIFY(QFileInfo(path).isDir());
}

void TestStartupServices::guidanceTimerWaitsToBeStarted()
{
    // The controller only prepares the timer: one shot after 4000 ms, left for its user to start.
    CNewFeaturesGuideController guide;
    QTimer *timer = guide.guidanceTimer();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 4000);
    QVERIFY(timer->isSingleShot());
    QVERIFY(!timer->isActive());
}

void TestStartupServices::guidanceTimeoutWithoutWindowDoesNothing()
{
    // No application instance, then an instance without a main window.
    CNewFeaturesGuideController guide;
    // There is nothing to compare: the call passes by returning although no instance exists.
    guide.onTimeout();
    settingtest::InstanceFixture fixture;
    QVERIFY(!fixture.start()->getMainWindow());
    guide.onTimeout();
}

void TestStartupServices::onlineModeFollowsTheInstallation_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<bool>("online");
    QTest::newRow("unset") << QByteArray() << true;
    QTest::newRow("off") << QByteArray("OnlineMode=false\n") << false;
    QTest::newRow("on") << QByteArray("OnlineMode=true\n") << true;
}

void TestStartupServices::onlineModeFollowsTheInstallation()
{
    QFETCH(QByteArray, setting);
    QFETCH(bool, online);

    QVERIFY(!CNewFeaturesGuideController::isOnlineMode()); // no settings store yet
    {
        QByteArray ini = settingtest::standardIni();
        // The key goes right below its section header, whatever follows in the text. For the unset
        // row the replacement changes nothing, and the expected answer is online.
        ini.replace("[KVSetting]\n", "[KVSetting]\n" + setting);
        StoreFixture fixture(ini);
        QVERIFY(!CNewFeaturesGuideController::isOnlineMode()); // the fixture does not create it
        fixture.store();
        QCOMPARE(CNewFeaturesGuideController::isOnlineMode(), online);
    }
    // The fixture's scope has ended and taken the store with it, so the answer falls back to
    // false, although an unset key in a live store means true.
    QVERIFY(!CNewFeaturesGuideController::isOnlineMode());
}

// Every shipped language names the start page's texts.
void TestStartupServices::startPageTextsAreTranslated()
{
    const QDir languages(vmctest::binDir() + QStringLiteral("/language"));
    const QStringList files = languages.entryList({QStringLiteral("translator_*.qm")}, QDir::Files);
    // Keeps the loop from passing on an empty or incomplete folder.
    QVERIFY(files.size() >= 3);
    for (const QString &file : files) {
        // Each file is loaded into its own translator that is not installed, so a text missing in
        // one language cannot be supplied by another.
        QTranslator translator;
        QVERIFY(translator.load(languages.absoluteFilePath(file)));
        for (const char *key : {"IDS_STARTUP_INIT", "IDS_STARTUP_INIT_MAIN", "IDS_STARTUP_TOOLTIP_TITLE",
                                "IDS_STARTUP_TOOLTIP_INFO", "IDS_STARTUP_YEARS", "IDS_STARTUP_MAKER",
                                "IDS_STARTUP_NOTICE", "IDS_STARTUP_AUTHOR"})
            QVERIFY2(!translator.translate("brumelle", key).isEmpty(), qPrintable(file + QLatin1Char(' ') + key));
    }
}

VMC_TEST_CLASS(TestStartupServices)
#include "tst_startupservices.moc"
