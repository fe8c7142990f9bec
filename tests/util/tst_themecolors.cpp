/*
 * Checks how a theme's color.json becomes a table of colour roles, and how the settings store
 * switches themes on top of it. Reading yields either a full table, with defaults for what the
 * file does not set, or an empty one when the file is missing or is not JSON. The store tests each
 * build their own fixture, put colour files under install/skin, call a setter, and then look at
 * the paths, the table, the signals and the saved user value.
 */
#include "TestMain.h"
#include "tst_settingfixture.h"

#include "util/KVThemeColorTable.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using settingtest::StoreFixture;

namespace {

// Records the names of the store's theme signals in the order they come.
QStringList *recordThemeSignals(CKVAppSetting *store, QObject *context)
{
    // The caller owns the list. The connections keep a bare pointer to it, so it has to live as
    // long as the store may still emit these signals.
    auto *order = new QStringList;
    QObject::connect(store, &CKVAppSetting::fullSkinPathChanged, context, [order] { *order << "fullSkinPath"; });
    QObject::connect(store, &CKVAppSetting::commonSkinPathChanged, context, [order] { *order << "commonSkinPath"; });
    QObject::connect(store, &CKVAppSetting::themeColorChanged, context, [order] { *order << "themeColor"; });
    QObject::connect(store, &CKVAppSetting::themePathChanged, context, [order] { *order << "themePath"; });
    return order;
}

} // namespace

class TestThemeColors : public QObject
{
    Q_OBJECT

private slots:
    void colourFile_data()
    {
        // The roles column tells the two outcomes apart: 68 for JSON that could be parsed,
        // whatever it holds, and 0 for anything else.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("roles");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("color");

        // The unknown member is dropped; otherwise the table would have 69 entries.
        QTest::newRow("one role") << QByteArray("{\"mainBg\":\"#123456\",\"unknown\":\"#000\"}") << 68
                                  << "mainBg" << "#123456";
        QTest::newRow("other roles default") << QByteArray("{\"mainBg\":\"#123456\"}") << 68
                                             << "dialogBg" << "#F3F3F3";
        // The member in the file lacks the d that the role name has. The role still reads black
        // and is not taken from this member.
        QTest::newRow("fixed roles") << QByteArray("{\"mainBorColor\":\"red\"}") << 68
                                     << "mainBordColor" << "black";
        // A value of the wrong type gives an empty text, not the default colour, since the member
        // is present.
        QTest::newRow("not a string") << QByteArray("{\"mainText\":5}") << 68 << "mainText" << "";
        // An array is valid JSON without any members, so every role keeps its default.
        QTest::newRow("array") << QByteArray("[1,2]") << 68 << "bordLightNormal" << "#3E3E3E";
        // Unlike the array, text that cannot be parsed gives no table at all, not even the
        // defaults.
        QTest::newRow("not json") << QByteArray("{mainBg:") << 0 << "mainBg" << "";
        QTest::newRow("empty file") << QByteArray("") << 0 << "mainBg" << "";
    }

    void colourFile()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, roles);
        QFETCH(QString, role);
        QFETCH(QString, color);
        vmctest::TempFolder folder;
        const QVariantMap table = CKVThemeColorTable::read(folder.write(QStringLiteral("color.json"), json));
        QCOMPARE(table.size(), roles);
        QCOMPARE(table.value(role).toString(), color);
    }

    void missingFileGivesEmptyTable()
    {
        QVERIFY(CKVThemeColorTable::read(QStringLiteral("/no/such/color.json")).isEmpty());
        // The same number that colourFile expects for a full table; a new role changes both.
        QCOMPARE(CKVThemeColorTable::roleCount(), 68);
    }

    void shippedThemes_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("cute") << "cute";
    }

    void shippedThemes()
    {
        QFETCH(QString, theme);
        // Every role is set by the file itself, as a colour.
        QFile file(vmctest::binDir() + QStringLiteral("/skin/") + theme + QStringLiteral("/color.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject members = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(members.size(), 59);
        const QVariantMap table = CKVThemeColorTable::read(file.fileName());
        // The file has 59 members, and the loop below shows that each of them is a role. The other
        // nine of the 68 are therefore filled in by the reader itself.
        QCOMPARE(table.size(), 68);
        for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
            // A misspelt member would be dropped silently when the file is read, so it has to be
            // caught here.
            QVERIFY2(table.contains(it.key()), qPrintable(it.key()));
            QVERIFY2(QColor(it.value().toString()).isValid(), qPrintable(it.key()));
        }
        // The icons asked of the theme's own folder: the run window's close
        // and restore, and the message box's close.
        for (const char *icon : {"icon/close.svg", "icon/restore.svg"}) {
            const QFileInfo path(vmctest::binDir() + QStringLiteral("/skin/") + theme + QLatin1Char('/') + icon);
            QVERIFY2(path.isFile() && path.size() > 0, qPrintable(path.filePath()));
        }
    }

    void tableIsReadLazilyAndRetried()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        // Asked before the colour file exists. This empty answer must not be kept as the result.
        QVERIFY(store->getThemeColor().isEmpty());
        env.write(QStringLiteral("install/skin/dark/color.json"), "{\"mainText\":\"#010203\"}");
        // No setter is called in between: reading the property again is enough to pick up the
        // file.
        const QVariantMap table = store->property("themeColor").toMap();
        QCOMPARE(table.size(), 68);
        QCOMPARE(table.value(QStringLiteral("mainText")).toString(), QStringLiteral("#010203"));
    }

    void switchingTheme()
    {
        StoreFixture env;
        // The file has to exist before the switch, because the new colours are checked right after
        // it.
        env.write(QStringLiteral("install/skin/cute/color.json"), "{\"mainBg\":\"#FFEEDD\"}");
        CKVAppSetting *store = env.store();
        const QString skin = env.installDir() + QStringLiteral("/skin/");
        std::unique_ptr<QStringList> order(recordThemeSignals(store, this));

        store->setThemePath(QStringLiteral("cute"));
        // The order matters to listeners: whoever reacts to themeColor has already been told about
        // the new folders, and the theme's name comes last.
        QCOMPARE(*order, QStringList({"fullSkinPath", "commonSkinPath", "themeColor", "themePath"}));
        QCOMPARE(store->getThemePath(), QStringLiteral("cute"));
        QCOMPARE(store->getFullSkinPath(), QStringLiteral("file://") + skin + QStringLiteral("cute/"));
        QCOMPARE(store->property("commonSkinPath").toString(),
                 QStringLiteral("file://") + skin + QStringLiteral("common/"));
        QCOMPARE(store->getCommonSkinFilePath(), skin + QStringLiteral("common/"));
        QCOMPARE(store->getThemeColor().value(QStringLiteral("mainBg")).toString(), QStringLiteral("#FFEEDD"));
        // The switch reaches the user's settings at once, without a call to saveSetting().
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/theme")).toString(), QStringLiteral("cute"));

        // The same theme again still reloads and signals.
        order->clear();
        // Only the file's content changes, not the theme's name, so a shortcut for equal names
        // would leave the old colour #FFEEDD in the table.
        env.write(QStringLiteral("install/skin/cute/color.json"), "{\"mainBg\":\"#000001\"}");
        store->setThemePath(QStringLiteral("cute"));
        QCOMPARE(order->size(), 4);
        QCOMPARE(store->getThemeColor().value(QStringLiteral("mainBg")).toString(), QStringLiteral("#000001"));
    }

    void themeWithoutFolder()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        std::unique_ptr<QStringList> order(recordThemeSignals(store, this));
        store->setThemePath(QStringLiteral("nowhere"));
        QCOMPARE(order->size(), 4);
        // The path is set without checking that the folder exists. The missing colour file merely
        // gives an empty table.
        QVERIFY(store->getFullSkinPath().endsWith(QLatin1String("/skin/nowhere/")));
        QVERIFY(store->getThemeColor().isEmpty());
    }

    void themeIndexAloneChangesNothingElse()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        const QString full = store->getFullSkinPath();
        QSignalSpy colours(store, &CKVAppSetting::themeColorChanged);
        // The index is stored on its own; choosing a folder and colours is left to setThemePath().
        store->setThemeIndex(1);
        QCOMPARE(store->getThemeIndex(), 1);
        QCOMPARE(store->getFullSkinPath(), full);
        QCOMPARE(colours.count(), 0);
    }

    void themeWaitsForTheSaveWhenSavingIsOff()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        // From here on the setters change only the store in memory. The user file still says dark
        // until saveSetting() writes both values together.
        store->setSaveWhenModify(false);
        store->setThemePath(QStringLiteral("cute"));
        store->setThemeIndex(1);
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/theme")).toString(), QStringLiteral("dark"));
        QVERIFY(store->saveSetting());
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/theme")).toString(), QStringLiteral("cute"));
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/ThemeIndex")).toInt(), 1);
    }

    void commonSkinPathForms()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->setCommonSkinPath(QStringLiteral("/plain/common/"));
        QCOMPARE(store->getCommonSkinPath(), QStringLiteral("/plain/common/"));
        QCOMPARE(store->getCommonSkinFilePath(), QStringLiteral("/plain/common/"));
        store->setCommonSkinPath(QStringLiteral("file:///opt/skin/common/"));
        QCOMPARE(store->getCommonSkinFilePath(), QStringLiteral("/opt/skin/common/"));
    }

    void replacingTheTable()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QSignalSpy colours(store, &CKVAppSetting::themeColorChanged);
        // Setting the property replaces the whole table. Nothing is merged with the defaults, so
        // one role goes in and one is left.
        store->setProperty("themeColor", QVariantMap{{QStringLiteral("mainBg"), QStringLiteral("#111111")}});
        QCOMPARE(colours.count(), 1);
        QCOMPARE(store->getThemeColor().size(), 1);
    }
};

VMC_TEST_CLASS(TestThemeColors)
#include "tst_themecolors.moc"
