/*
 * Checks what the settings store holds right after loading, for many combinations of installation
 * file and user file. Each test lays out its files through StoreFixture and only then calls
 * env.store(), because that call loads them; a file written later would miss the load. The
 * installation file supplies the language list, the region and the service addresses, and the
 * region picks the user file, whose values then override defaults. Missing or damaged files must
 * leave the store on built-in values, with a note in the log.
 */
#include "TestMain.h"
#include "tst_settingfixture.h"

#include <functional>

using settingtest::StoreFixture;

namespace {

using UrlGetter = std::function<QString(CKVAppSetting *)>;

// Every address the store hands to network code.
QList<QPair<const char *, UrlGetter>> addressGetters()
{
    // The label is the failure message of QVERIFY2, so a failing loop names the address at fault.
    // getHomepageApi() and getHelpUrl() are kept out of the list because some setups below expect
    // them to be empty, which the https check would reject.
    return {
        {"backEnd", [](CKVAppSetting *s) { return s->getBackEndUrl(); }},
        {"localAi", [](CKVAppSetting *s) { return s->getLocalAiUrl(); }},
        {"upload", [](CKVAppSetting *s) { return s->getUploadUrl(); }},
        {"upgrade", [](CKVAppSetting *s) { return s->getUpgradeUrl(); }},
        {"homepage", [](CKVAppSetting *s) { return s->getHomepageUrl(); }},
        {"faceSegment", [](CKVAppSetting *s) { return s->getFaceSegmentUrl(); }},
        {"faceStylize", [](CKVAppSetting *s) { return s->getFaceStylizeUrl(); }},
        {"imageMatting", [](CKVAppSetting *s) { return s->getImageMattingUrl(); }},
        {"segmentSky", [](CKVAppSetting *s) { return s->getSegmentSkyUrl(); }},
        {"superResolution", [](CKVAppSetting *s) { return s->getSuperResolutionUrl(); }},
        {"officialWebsite", [](CKVAppSetting *s) { return s->getOfficialWebsite(); }},
        {"accountCentre", [](CKVAppSetting *s) { return s->getAccountCenterUrl(); }},
        {"cloudPrinting", [](CKVAppSetting *s) { return s->getCloudPrintingUrl(); }},
        {"aigcWeb", [](CKVAppSetting *s) { return s->getAigcWebUrl(); }},
        {"partner", [](CKVAppSetting *s) { return s->getSallowenUrl(); }},
        {"downloadApp", [](CKVAppSetting *s) { return s->getDownloadAppUrl(); }},
    };
}

// The list used when the installation file is absent, damaged or names a region beyond its own
// list. Order matters, since the region is an index into it: 1 selects chs and so config_chs.ini.
const QStringList kFallbackLanguages = {QStringLiteral("enu"), QStringLiteral("chs"),
                                        QStringLiteral("deu")};

} // namespace

// Tests with a _data partner run once per row. The values of a row must follow the order of the
// addColumn() calls, and QFETCH must name the same types.
class TestSettingLoad : public QObject
{
    Q_OBJECT

private slots:
    // The installation's own addresses, not the test wrapper's loopback.
    void initTestCase()
    {
        // QtTest calls initTestCase() once before the first test function, so no store in this
        // class is loaded while these variables are set.
        qunsetenv("VMC_BACKEND_URL");
        qunsetenv("VMC_RELAY_HOST");
    }

    // The region indexes LanguageAll, and the code found there names the user file: index 1 of
    // "fra, ita" gives config_ita.ini. Region -1 is a case of its own and leads to
    // config_macx.ini.
    void userFileFollowsInstallationRegion_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("userFile");
        QTest::addColumn<QStringList>("languages");

        QTest::newRow("no installation file") << QByteArray() << "config_chs.ini" << kFallbackLanguages;
        QTest::newRow("region 0") << QByteArray("[KVSetting]\nLanguageAll=enu, chs, deu\nLanguageRegion=0\n")
                                  << "config_enu.ini" << kFallbackLanguages;
        // An index past the end discards the whole list, not just the region: with three codes and
        // region 5 the store returns to the built-in languages and to chs.
        QTest::newRow("region out of range")
            << QByteArray("[KVSetting]\nLanguageAll=jpn, kor, fra\nLanguageRegion=5\n")
            << "config_chs.ini" << kFallbackLanguages;
        QTest::newRow("region -1") << QByteArray("[KVSetting]\nLanguageAll=enu, chs, deu\nLanguageRegion=-1\n")
                                   << "config_macx.ini" << kFallbackLanguages;
        QTest::newRow("own codes") << QByteArray("[KVSetting]\nLanguageAll=fra, ita\nLanguageRegion=1\n")
                                   << "config_ita.ini" << QStringList{"fra", "ita"};
        // With the closing bracket missing, the file is not used even in part, so fra and ita must
        // not appear in the language list.
        QTest::newRow("unterminated group") << QByteArray("[KVSetting\nLanguageAll=fra, ita\n")
                                            << "config_chs.ini" << kFallbackLanguages;
        // The length is passed explicitly because the data begins with a zero byte. Without it
        // QByteArray would stop there and the row would test an empty file.
        QTest::newRow("binary garbage") << QByteArray("\x00\x01\xff\xfe\x80 = =\n[", 11)
                                        << "config_chs.ini" << kFallbackLanguages;
    }

    void userFileFollowsInstallationRegion()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, userFile);
        QFETCH(QStringList, languages);
        StoreFixture env(ini);
        CKVAppSetting *store = env.store();
        QCOMPARE(QFileInfo(store->getUserConfigPath()).fileName(), userFile);
        QCOMPARE(store->getLanguageList(), languages);
        // Loading wrote the user file already (the skin paths step saves).
        QVERIFY(QFileInfo::exists(store->getUserConfigPath()));
    }

    void builtInAddressesWithoutInstallationFile()
    {
        // Braces are needed here: with round brackets the line would declare a function instead of
        // a fixture. The empty array means that there is no installation file.
        StoreFixture env{QByteArray()};
        CKVAppSetting *store = env.store();
        for (const auto &getter : addressGetters())
            QVERIFY2(getter.second(store).startsWith(QLatin1String("https://")), getter.first);
        QVERIFY(store->getHomepageApi().startsWith(QLatin1String("https://")));
        // The help address has no built-in value, unlike the homepage API above it, so callers
        // must cope with an empty string.
        QVERIFY(store->getHelpUrl().isEmpty());
        QCOMPARE(store->getMessageServerPort(), 80);
        QVERIFY(!store->getMessageServerHost().isEmpty());
        QCOMPARE(store->getFontFamily(), QStringLiteral("Microsoft YaHei Ui"));
        QCOMPARE(store->getChannelCode(), QStringLiteral("000"));
        QVERIFY(env.logText().contains(QStringLiteral("built-in values are used")));
    }

    // The damaged file names a plain http host. The store must drop that address together with the
    // rest of the file rather than pick out lines that still look readable.
    void damagedInstallationFileStartsOnBuiltIns()
    {
        StoreFixture env(QByteArrayLiteral("[transfer\nBackEndUrl=http://evil.test\n"));
        CKVAppSetting *store = env.store();
        QVERIFY(store->getBackEndUrl().startsWith(QLatin1String("https://")));
        QVERIFY(!store->getBackEndUrl().contains(QLatin1String("evil")));
        QVERIFY(env.logText().contains(QStringLiteral("installation settings")));
    }

    // The default fixture selects region 1. Service addresses are the back end, port included,
    // followed by a fixed path, while the homepage is built on the web site's address instead.
    void regionGroupAddressesAreHttps()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getRegionIndex(), 1);
        QCOMPARE(store->getBackEndUrl(), QStringLiteral("https://api.test:8610"));
        QCOMPARE(store->getUploadUrl(), QStringLiteral("https://api.test:8610/api/v1/upload"));
        QCOMPARE(store->getFaceSegmentUrl(),
                 QStringLiteral("https://api.test:8610/api/v1/facealignment/segment"));
        QCOMPARE(store->getHomepageUrl(),
                 QStringLiteral("https://web.test/web-online-album-app/views/splash.html"));
        QCOMPARE(store->getHelpUrl(), QStringLiteral("https://help.test/program/"));
        // Keys the group lacks take the built-in addresses.
        for (const auto &getter : addressGetters())
            QVERIFY2(getter.second(store).startsWith(QLatin1String("https://")), getter.first);
        // With an installation file present the homepage API stays empty, although without one it
        // has a built-in address.
        QVERIFY(store->getHomepageApi().isEmpty());
    }

    // Region 0 reads the transfer_intl group. That group names only a back end here, so the
    // homepage must come from the built-in site with the usual splash page path added.
    void regionGroupWithoutUrlUsesBuiltInSite()
    {
        StoreFixture env(QByteArrayLiteral("[KVSetting]\nLanguageAll=enu, chs, deu\nLanguageRegion=0\n"
                                           "[transfer_intl]\nBackEndUrl=https://intl.test\n"));
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getBackEndUrl(), QStringLiteral("https://intl.test"));
        QVERIFY(store->getHomepageUrl().startsWith(QLatin1String("https://")));
        QVERIFY(store->getHomepageUrl().endsWith(QLatin1String("/web-online-album-app/views/splash.html")));
    }

    void shippedInstallationFile()
    {
        // The setting.ini laid out beside the program.
        StoreFixture env;
        // The folder has to be set before env.store(), since loading reads setting.ini from it.
        CKVAppSetting::setInstallationFolder(vmctest::binDir());
        CKVAppSetting *store = env.store();
        // Without this check a missing file could go unnoticed: the built-in languages and
        // addresses would satisfy several of the comparisons below.
        QVERIFY(QFileInfo::exists(store->getSettingIniPath()));
        QCOMPARE(store->getLanguageList(), kFallbackLanguages);
        QVERIFY(store->getRegionIndex() >= 0);
        for (const auto &getter : addressGetters())
            QVERIFY2(getter.second(store).startsWith(QLatin1String("https://")), getter.first);
        QVERIFY(store->getHelpUrl().startsWith(QLatin1String("https://")));
        QVERIFY(store->getFontFamily().contains(QLatin1String("Noto Sans CJK SC")));
        QCOMPARE(store->getFontSuffix(), QStringLiteral("ttf;TTF;otf;OTF"));
    }

    // The ResetRegion flag outweighs the saved indexes 1 and 2, and both choices read as -1. Code
    // that uses them as list indexes must handle that value.
    void resetRegionForgetsBothChoices()
    {
        StoreFixture env;
        env.writeUserFile("[KVSetting]\nResetRegion=true\nSelectedRegionIndex=1\nSelectedLangIndex=2\n");
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getRegionIndex(), -1);
        QCOMPARE(store->getLanguageIndex(), -1);
        QVERIFY(store->isResetRegion());
        // The region group is not read before a region is chosen.
        QVERIFY(store->getBackEndUrl().isEmpty());
    }

    // The user file exists but holds neither choice, so both fall back to index 1. ShowRuler=n
    // shows that the file was read all the same.
    void missingChoicesTakeInstallationValues()
    {
        StoreFixture env;
        env.writeUserFile("[KVSetting]\nShowRuler=n\n");
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getRegionIndex(), 1);
        QCOMPARE(store->getLanguageIndex(), 1);
        QCOMPARE(store->getShowRuler(), QStringLiteral("n"));
    }

    // Saved values beat the installation file, as with region 0 over 1, and keys left out keep
    // their defaults, such as the white background.
    void userFileValues()
    {
        StoreFixture env(settingtest::standardIni() + "[PlaySetting]\nplayMode=1\ncustomizedSec=9\n");
        // UserRecord is escaped twice, once for C++ and once for the ini file, and comes back as
        // {"a":1,"b":2}. The outer quotes in the file keep its comma from splitting the value into
        // a list.
        env.writeUserFile("[KVSetting]\nSelectedRegionIndex=0\nShowStartUp=n\nFontPlusSize=3\n"
                          "UndoLimit=7\nRulerUnit=mm\nForegroundColor=#80ff0000\nShowTopMenuText=false\n"
                          "theme=cute\naddObjKeepPrint=true\nUserRecord=\"{\\\"a\\\":1,\\\"b\\\":2}\"\n"
                          "[AIScheduler]\nAITimerInterval=8\nAIMultiScreenMode=true\n");
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getRegionIndex(), 0);
        QCOMPARE(store->getShowStartUp(), QStringLiteral("n"));
        QCOMPARE(store->getFontPlusSize(), 3);
        QCOMPARE(store->getUndoLimit(), 7);
        QCOMPARE(store->getRulerUnit(), QStringLiteral("mm"));
        QCOMPARE(store->getForegroundColor(), QColor(255, 0, 0, 128));
        QCOMPARE(store->getBackgroundColor(), QColor(Qt::white));
        QCOMPARE(store->getTopMenuText(), false);
        QCOMPARE(store->getThemePath(), QStringLiteral("cute"));
        QCOMPARE(store->getAddObjKeepPrint(), true);
        QCOMPARE(store->getAddObjSelected(), true);
        QCOMPARE(store->getUserRecordMap(), QStringLiteral("{\"a\":1,\"b\":2}"));
        QCOMPARE(store->getAITimerInterval(), 8);
        QCOMPARE(store->getAIMultiScreenMode(), true);
        QCOMPARE(store->getAISchedulerMode(), 1);
        // With a user file the presentation keys of the installation do not apply.
        QCOMPARE(store->getPlayMode(), 0);
        // 5 is the store's own default. The 9 in the installation file is ignored because a user
        // file exists, even though that file says nothing about presentation.
        QCOMPARE(store->getCustomizedSec(), 5);
    }

    // The same installation file as in userFileValues(), but with no user file, so 1 and 9 apply.
    // Loading also writes a user file, so what counts is whether one was there beforehand.
    void presentationDefaultsComeFromInstallationWithoutUserFile()
    {
        StoreFixture env(settingtest::standardIni() + "[PlaySetting]\nplayMode=1\ncustomizedSec=9\n");
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getPlayMode(), 1);
        QCOMPARE(store->getCustomizedSec(), 9);
    }

    // Readable lines of a damaged file are not used either: UndoLimit is 50, not 3. Since loading
    // saves the user file, the original bytes survive only in the copy ending in .bad, which has
    // to match exactly.
    void damagedUserFileStartsOnDefaultsAndIsKept()
    {
        StoreFixture env;
        const QByteArray damaged("[KVSetting\nShowRuler=n\nUndoLimit=3\n");
        env.writeUserFile(damaged);
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getShowRuler(), QStringLiteral("y"));
        QCOMPARE(store->getUndoLimit(), 50);
        QVERIFY(env.logText().contains(QStringLiteral("user settings")));
        QFile kept(env.userFile() + QStringLiteral(".bad"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
    }

    // Defaults cover missing keys, not bad values. "lots" converts to 0 instead of the default 50,
    // empty text becomes false, and an unknown colour name gives an invalid QColor rather than
    // white.
    void unconvertibleValuesFollowQtRules()
    {
        StoreFixture env;
        env.writeUserFile("[KVSetting]\nUndoLimit=lots\nResetRegion=\nBackgroundColor=nocolour\n");
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getUndoLimit(), 0);
        QCOMPARE(store->isResetRegion(), false);
        QVERIFY(!store->getBackgroundColor().isValid());
    }

    void channelCodeOfTheInstaller()
    {
        StoreFixture env;
        // The installer's code lives in a file of its own below the configuration folder, apart
        // from both settings files.
        env.write(QStringLiteral("XDG_CONFIG_HOME/KestrovaLabs/velmoracode.ini"),
                  "[SETTINGS]\nCHANNELCODE=321\n");
        QCOMPARE(env.store()->getChannelCode(), QStringLiteral("321"));
    }

    void channelCodeIgnoredWithoutInstallationFile()
    {
        // The same code file as in the test before, yet the result is "000": the code counts only
        // when an installation file exists.
        StoreFixture env{QByteArray()};
        env.write(QStringLiteral("XDG_CONFIG_HOME/KestrovaLabs/velmoracode.ini"),
                  "[SETTINGS]\nCHANNELCODE=321\n");
        QCOMPARE(env.store()->getChannelCode(), QStringLiteral("000"));
    }

    // Platform 1 reads as an empty identifier, just like no platform at all, while 7 is passed on
    // as text. isEnterpriseCustom() is true without enterprise keys and false once they are set,
    // so read the code before trusting the name.
    void installationIdentity_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("platformId");
        QTest::addColumn<bool>("enterpriseCustom");

        QTest::newRow("defaults") << QByteArray() << QString() << true;
        QTest::newRow("platform 1") << QByteArray("[PlatformSetting]\nplatformId=1\n") << QString() << true;
        QTest::newRow("platform 7") << QByteArray("[PlatformSetting]\nplatformId=7\n") << "7" << true;
        QTest::newRow("enterprise")
            << QByteArray("[KVSetting]\nEnterprise=acme\nEnterpriseCode=123456\nEnterpriseName=Acme\n")
            << QString() << false;
    }

    void installationIdentity()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QString, platformId);
        QFETCH(bool, enterpriseCustom);
        StoreFixture env(extra);
        QCOMPARE(env.store()->getPlatformId(), platformId);
        QCOMPARE(env.store()->isEnterpriseCustom(), enterpriseCustom);
    }

    // value() turns the words true and false, in any case, into real booleans. Other text such as
    // "yes" stays a string, and a missing key returns the caller's fallback unchanged.
    void valueReadsTextBooleans_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("TRUE") << QByteArray("k=TRUE\n") << QVariant(true);
        QTest::newRow("false") << QByteArray("k=false\n") << QVariant(false);
        QTest::newRow("yes") << QByteArray("k=yes\n") << QVariant(QStringLiteral("yes"));
        QTest::newRow("missing") << QByteArray() << QVariant(QStringLiteral("fallback"));
    }

    void valueReadsTextBooleans()
    {
        QFETCH(QByteArray, line);
        QFETCH(QVariant, expected);
        StoreFixture env;
        // Keys under [General] are read without a group prefix, which is why the test asks for
        // plain "k".
        env.writeUserFile("[General]\n" + line);
        QCOMPARE(env.store()->value(QStringLiteral("k"), QStringLiteral("fallback")), expected);
    }

    // setValue() reaches the disk even with saving on change switched off, so the value is checked
    // both in the file and through the store.
    void setValueWritesAtOnce()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->setSaveWhenModify(false);
        store->setValue(QStringLiteral("transfer/custom"), 42);
        QCOMPARE(env.userValue(QStringLiteral("transfer/custom")).toInt(), 42);
        QCOMPARE(store->value(QStringLiteral("transfer/custom")).toInt(), 42);
    }
};

VMC_TEST_CLASS(TestSettingLoad)
#include "tst_settingload.moc"
