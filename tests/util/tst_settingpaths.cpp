/*
 * Checks where a settings store keeps its folders and files, and which getters create a folder,
 * give it as a URL or fall back to another one. Each test builds its own StoreFixture, takes the
 * CKVAppSetting from env.store() and compares the returned paths with the folders the fixture
 * reports and with what is really on disk. A user file or installation folder that the store has
 * to start with is put in place before the first env.store() call. Slots ending in _data fill a
 * table, and the slot of the same name without that ending runs once for each row.
 */
#include "TestMain.h"
#include "tst_settingfixture.h"

#include <QUrl>

#include <functional>

using settingtest::StoreFixture;

using PathGetter = std::function<QString(CKVAppSetting *)>;
// Makes the function type known to QVariant, in which QTest::addColumn() and QFETCH carry the
// table values.
Q_DECLARE_METATYPE(PathGetter)

class TestSettingPaths : public QObject
{
    Q_OBJECT

private slots:
    // With no custom folder chosen, the custom data path is the data folder itself and the
    // documents lie below it. The strings are compared exactly, so the closing slash counts: the
    // data, temp and document folders have one, the QML cache and fonts folders do not.
    void userFoldersLiveInXdgFolders()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getAppDataPath(false), env.dataDir());
        QCOMPARE(store->getUserConfigPath(), env.userFile());
        QCOMPARE(store->getConfigPath(), env.dataDir() + QStringLiteral("transfer.ini"));
        QCOMPARE(store->getTempCachePath(false), env.dataDir() + QStringLiteral("tmp/"));
        QCOMPARE(store->getDocDataPath(), env.dataDir() + QStringLiteral("kvdoc/"));
        QCOMPARE(store->getCustomDataPath(), env.dataDir());
        // The QML cache hangs below the cache home and not below the data folder like the paths
        // above.
        QCOMPARE(store->getQmlImageCachePath(false),
                 env.cacheHome() + QStringLiteral("/velmoracode/QmlImageCache"));
        QCOMPARE(store->getSettingIniPath(), env.installDir() + QStringLiteral("/setting/setting.ini"));
        QCOMPARE(store->getFontsPath(), env.installDir() + QStringLiteral("/fonts"));
    }

    // Each lambda is wrapped in PathGetter by hand, because the stream operator takes the cell
    // type from its argument and a bare lambda would not match the column. Passing false asks for
    // the plain path, which QDir can open; the URL form would not do.
    void gettersCreateTheirFolders_data()
    {
        QTest::addColumn<PathGetter>("getter");

        QTest::newRow("data") << PathGetter([](CKVAppSetting *s) { return s->getAppDataPath(false); });
        QTest::newRow("temp") << PathGetter([](CKVAppSetting *s) { return s->getTempCachePath(false); });
        QTest::newRow("qml cache") << PathGetter([](CKVAppSetting *s) { return s->getQmlImageCachePath(false); });
        QTest::newRow("documents") << PathGetter([](CKVAppSetting *s) { return s->getDocDataPath(); });
        QTest::newRow("plugins") << PathGetter([](CKVAppSetting *s) { return s->getPluginPath(); });
        QTest::newRow("downloads") << PathGetter([](CKVAppSetting *s) { return s->getDownloadPath(); });
    }

    // The first call only tells where the folder is. It is then deleted and the getter called
    // again, so the folder found at the end can only come from that second call, and a getter that
    // creates its folder just once would fail.
    void gettersCreateTheirFolders()
    {
        QFETCH(PathGetter, getter);
        StoreFixture env;
        CKVAppSetting *store = env.store();
        const QString folder = getter(store);
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(getter(store), folder);
        QVERIFY(QFileInfo(folder).isDir());
    }

    // Asking for an add-on path leaves the disk alone. The getters are called inside the checks,
    // so the very call that returns the path is shown to create nothing, and callers must expect
    // the folder to be absent.
    void addOnFoldersAreNotCreated()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getAiPluginPath(), env.dataDir() + QStringLiteral("plugin/ai_64"));
        QVERIFY(!QFileInfo::exists(store->getAiPluginPath()));
        QVERIFY(!QFileInfo::exists(store->getVideoPluginPath()));
    }

    // The flag chooses between a plain path and a file URL, and both forms must name the same
    // place.
    void fileUrlForms()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        const auto isUrlOf = [](const QString &url, const QString &path) {
            return url.startsWith(QLatin1String("file:///")) && QUrl(url).toLocalFile() == path;
        };
        QVERIFY(isUrlOf(store->getRootPath(true), store->getRootPath(false)));
        QVERIFY(isUrlOf(store->getSoundPath(true), store->getSoundPath(false)));
        QVERIFY(isUrlOf(store->getAppDataPath(true), store->getAppDataPath(false)));
        QVERIFY(isUrlOf(store->getTempCachePath(true), store->getTempCachePath(false)));
        QVERIFY(isUrlOf(store->getSkinPath(true), store->getSkinPath(false)));
        // These two getters accept the flag but return the same string for either value.
        QCOMPARE(store->getLangPath(true), store->getLangPath(false));
        QCOMPARE(store->getQmlImageCachePath(true), store->getQmlImageCachePath(false));
        QCOMPARE(store->getRootPath(false), env.installDir() + QLatin1Char('/'));
    }

    // With "assets:" in the installation path, the URL flag adds no scheme to the root and skin
    // paths: asking with true gives the plain path.
    void assetsFolderHasNoScheme()
    {
        StoreFixture env;
        const QString assets = env.file(QStringLiteral("assets:inst"));
        QDir().mkpath(assets);
        // The folder is a static setting, given before the store is first asked for, so it is in
        // place however early the store reads it.
        CKVAppSetting::setInstallationFolder(assets);
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getRootPath(true), assets + QLatin1Char('/'));
        QCOMPARE(store->getSkinPath(true), assets + QStringLiteral("/skin/dark/"));
        QCOMPARE(store->getFullSkinPath(), assets + QStringLiteral("/skin/dark/"));
        QCOMPARE(store->getCommonSkinPath(), assets + QStringLiteral("/skin/common/"));
        // The data folder is no asset: its URL form keeps the scheme.
        QVERIFY(store->getAppDataPath(true).startsWith(QLatin1String("file:///")));
    }

    void movingTheCustomDataFolder()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        const QString oldDocs = store->getDocDataPath();
        // Puts a file into the old document folder, so the check that the folder is gone covers
        // one with content and not just an empty one.
        env.write(QStringLiteral("XDG_DATA_HOME/velmoracode/kvdoc/cache.bin"), "x");
        const QString target = env.file(QStringLiteral("elsewhere"));
        QDir().mkpath(target);

        // The new folder is entered with backslashes and without a closing slash: /x/elsewhere is
        // passed as \x\elsewhere and must come back as /x/elsewhere/.
        QString typed = target;
        typed.replace(QLatin1Char('/'), QLatin1Char('\\'));
        store->setCustomDataPath(typed);
        QCOMPARE(store->getCustomDataPath(), target + QLatin1Char('/'));
        QCOMPARE(store->getDocDataPath(), target + QStringLiteral("/kvdoc/"));
        QVERIFY(QFileInfo(store->getDocDataPath()).isDir());
        QVERIFY(!QFileInfo::exists(oldDocs));
        QCOMPARE(store->getPreviousDocDataPaths(), QStringList{oldDocs});
        // No save is called here, so the setter itself has brought the new document path into the
        // user file.
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/DocDataPath")).toString(), target + QStringLiteral("/kvdoc/"));

        // Moving to the same folder changes nothing.
        store->setSaveWhenModify(false);
        // This is the form the getter returns. Old and new document folder are now the same, so
        // treating the call as a move would delete the folder in use and add a second entry to the
        // list.
        store->setCustomDataPath(target + QLatin1Char('/'));
        QCOMPARE(store->getPreviousDocDataPaths().size(), 1);
        QVERIFY(QFileInfo(store->getDocDataPath()).isDir());
    }

    void missingCustomFolderFallsBackToData()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->setSaveWhenModify(false);
        // This setter changes the field without saving, which makes it a marker: if the rejected
        // folder below caused a save, the file would read "n" instead of "y".
        store->setShowDeformBox(QStringLiteral("n"));
        const QString docs = store->getDocDataPath();
        env.write(QStringLiteral("XDG_DATA_HOME/velmoracode/kvdoc/keep.bin"), "x");
        // A folder that does not exist is refused and the data folder used. That was already the
        // current one, so the documents stay put and no previous path is recorded.
        store->setCustomDataPath(env.file(QStringLiteral("does/not/exist")));
        QCOMPARE(store->getCustomDataPath(), env.dataDir());
        QCOMPARE(store->getDocDataPath(), docs);
        QVERIFY(QFileInfo::exists(docs + QStringLiteral("keep.bin")));
        QVERIFY(store->getPreviousDocDataPaths().isEmpty());
        // Nothing was saved.
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/ShowDeformBox")).toString(), QStringLiteral("y"));
    }

    // The stored document path must be dropped along with the custom folder it lies in; otherwise
    // documents would still point below the vanished folder.
    void storedCustomFolderThatVanishedFallsBack()
    {
        StoreFixture env;
        env.writeUserFile("[KVSetting]\nCustomDataPath=/no/such/folder/\nDocDataPath=/no/such/folder/kvdoc/\n");
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getCustomDataPath(), env.dataDir());
        QCOMPARE(store->getDocDataPath(), env.dataDir() + QStringLiteral("kvdoc/"));
    }

    void downloadFolder()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getDownloadPath(), env.dataDir() + QStringLiteral("download/"));
        store->setSaveWhenModify(false);
        const QString chosen = env.file(QStringLiteral("mine"));
        store->setDownloadPath(chosen);
        // The value is in the file although save-when-modify is off, so this setter writes its key
        // by itself. The closing slash is added before storing.
        QCOMPARE(env.userValue(QStringLiteral("transfer/downloadPath")).toString(), chosen + QLatin1Char('/'));
        QCOMPARE(store->getDownloadPath(), chosen + QLatin1Char('/'));
        QVERIFY(QFileInfo(chosen).isDir());
    }

    void customMaskFolderOnlyWhenPresent()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->setAccountNo(QStringLiteral("u42"));
        // Without an argument the getter returns an empty string for a missing folder, and the
        // check below shows that it did not create one.
        QCOMPARE(store->getCustomMaskObjectPath(), QString());
        const QString folder = env.dataDir() + QStringLiteral("custommask/u42/mask/");
        QVERIFY(!QFileInfo::exists(folder));
        QDir().mkpath(folder);
        QCOMPARE(store->getCustomMaskObjectPath(), folder);
    }

    // Account names with a slash or made of dots end in the shared folder. Used as given,
    // "../../x" would turn custommask/../../x/mask/ into a folder beside the data folder instead
    // of one inside it.
    void customMaskFolderOfAccount_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "u42" << "custommask/u42/mask/";
        QTest::newRow("none: the shared folder") << "" << "custommask/mask/";
        QTest::newRow("climbing out") << "../../x" << "custommask/mask/";
        QTest::newRow("two dots") << ".." << "custommask/mask/";
        QTest::newRow("a path") << "a/b" << "custommask/mask/";
        QTest::newRow("absolute") << "/tmp" << "custommask/mask/";
    }

    // Asked to, the folder is made; an account number that is no plain name
    // never names one.
    void customMaskFolderOfAccount()
    {
        QFETCH(QString, account);
        QFETCH(QString, folder);
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->setAccountNo(account);
        QCOMPARE(store->getCustomMaskObjectPath(true), env.dataDir() + folder);
        QVERIFY(QFileInfo(env.dataDir() + folder).isDir());
    }

    // The files are written as b, A/c, a and expected as A/c, a, b, so the order of creation must
    // not show in the list. The entries are relative to the installation folder, where file.qrc
    // itself is put.
    void resourceListOfMobileAssets()
    {
        StoreFixture env;
        env.write(QStringLiteral("install/android/assets/b.txt"), "b");
        env.write(QStringLiteral("install/android/assets/A/c.txt"), "c");
        env.write(QStringLiteral("install/android/assets/a.txt"), "a");
        env.store()->exportQrcForIos();
        QFile qrc(env.installDir() + QStringLiteral("/file.qrc"));
        // Opened without QIODevice::Text, which would turn each "\r\n" into "\n" and make the byte
        // comparison fail.
        QVERIFY(qrc.open(QIODevice::ReadOnly));
        QCOMPARE(qrc.readAll(), QByteArray("<RCC>\r\n"
                                           "  <qresource prefix=\"/\">\r\n"
                                           "    <file>android/assets/A/c.txt</file>\r\n"
                                           "    <file>android/assets/a.txt</file>\r\n"
                                           "    <file>android/assets/b.txt</file>\r\n"
                                           "  </qresource>\r\n"
                                           "</RCC>"));
    }
};

VMC_TEST_CLASS(TestSettingPaths)
#include "tst_settingpaths.moc"
