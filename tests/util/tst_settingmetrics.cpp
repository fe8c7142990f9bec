/*
 * Checks sizes derived from screen, language and user choice, then the store's smaller services
 * such as fonts, licence texts and likes. The first three tests call the static functions of
 * CKVAppSettingMetrics with plain numbers and need no store. The others build a StoreFixture and
 * check that the store feeds its current ratio, language and enlargement into the same arithmetic
 * and signals changes in a fixed order. Where exact pixels matter, SetFontSizeRatio(1.0) comes
 * first, so the screen of the machine has no influence.
 */
#include "TestMain.h"
#include "tst_settingfixture.h"

#include "util/KVAppSettingMetrics.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <framework/PageBgProp.h>

using settingtest::StoreFixture;

class TestSettingMetrics : public QObject
{
    Q_OBJECT

private slots:
    // Language 0 is Chinese and takes two pixels off on the desktop, 14 becoming 12 and 24
    // becoming 22, but class 9 stops at 8. For the other languages the class is multiplied by the
    // ratio and cut off: 14 * 0.75 = 10.5 gives 10. Mobile sizes differ from desktop ones only in
    // the Chinese rows.
    void fontSizes_data()
    {
        QTest::addColumn<int>("sizeClass");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("mobilePixels");

        QTest::newRow("small class, chinese") << 9 << 1.0 << 0 << 8 << 16;
        QTest::newRow("14, chinese") << 14 << 1.0 << 0 << 12 << 16;
        QTest::newRow("14, english") << 14 << 1.0 << 1 << 14 << 14;
        QTest::newRow("14 at 0.75 truncates") << 14 << 0.75 << 1 << 10 << 10;
        QTest::newRow("24, chinese") << 24 << 1.0 << 0 << 22 << 20;
        QTest::newRow("no language yet") << 14 << 1.0 << -1 << 14 << 14;
    }

    void fontSizes()
    {
        QFETCH(int, sizeClass);
        QFETCH(double, ratio);
        QFETCH(int, language);
        QFETCH(int, pixels);
        QFETCH(int, mobilePixels);
        QCOMPARE(CKVAppSettingMetrics::fontSize(sizeClass, ratio, language), pixels);
        QCOMPARE(CKVAppSettingMetrics::mobileFontSize(sizeClass, ratio, language), mobilePixels);
    }

    // The map applies a lower limit that fontSize() lacks: font14 at 0.75 would be 10 but is
    // raised to 12. For Chinese, font20 loses two pixels and the enlargement of 2 restores them,
    // giving 20. font63 at 0.75 is 47.25, cut to 47.
    void fontSizeMap_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("enlargement");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("pixels");

        QTest::newRow("font16 at 0.75") << 0.75 << 1 << 0 << "font16" << 12;
        QTest::newRow("font14 at 0.75 raised") << 0.75 << 1 << 0 << "font14" << 12;
        QTest::newRow("font14 at 1.0") << 1.0 << 1 << 0 << "font14" << 14;
        QTest::newRow("font8 chinese +2") << 1.0 << 0 << 2 << "font8" << 10;
        QTest::newRow("font20 chinese +2") << 1.0 << 0 << 2 << "font20" << 20;
        QTest::newRow("font63 at 0.75") << 0.75 << 1 << 0 << "font63" << 47;
    }

    void fontSizeMap()
    {
        QFETCH(double, ratio);
        QFETCH(int, language);
        QFETCH(int, enlargement);
        QFETCH(QString, key);
        QFETCH(int, pixels);
        const QVariantMap map = CKVAppSettingMetrics::fontSizeMap(ratio, language, enlargement);
        // Keys run from font8 to font63, which makes 63 - 8 + 1 = 56 entries. Checking both ends
        // along with the count catches a range that has shifted.
        QCOMPARE(map.size(), 56);
        QVERIFY(map.contains(QStringLiteral("font8")) && map.contains(QStringLiteral("font63")));
        QCOMPARE(map.value(key).toInt(), pixels);
    }

    // The design size is 1920 by 1080. A portrait screen is measured by its longer side, so 1080
    // by 1920 still gives 1.0 both ways, and 1440 / 1920 and 810 / 1080 both give 0.75.
    void objectRatios_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::newRow("design size") << QSize(1920, 1080) << 1.0f << 1.0f;
        QTest::newRow("portrait") << QSize(1080, 1920) << 1.0f << 1.0f;
        QTest::newRow("1440x810") << QSize(1440, 810) << 0.75f << 0.75f;
    }

    void objectRatios()
    {
        QFETCH(QSize, screen);
        QFETCH(float, width);
        QFETCH(float, height);
        QCOMPARE(CKVAppSettingMetrics::objectWidthRatio(screen), width);
        QCOMPARE(CKVAppSettingMetrics::objectHeightRatio(screen), height);
    }

    void storeFollowsTheScreen()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        const QSize screen = QGuiApplication::primaryScreen()->availableSize();
        QCOMPARE(store->getScreenWidth(), screen.width());
        QCOMPARE(store->getScreenHeight(), screen.height());
        QCOMPARE(store->getFontSizeRatio(), screen.width() / 1920.0);
        QCOMPARE(store->isVerticalTablet(), screen.width() < screen.height());
        // The last two arguments are the state of a fresh store: language index 1 and no
        // enlargement.
        QCOMPARE(store->property("fontSizes").toMap(),
                 CKVAppSettingMetrics::fontSizeMap(screen.width() / 1920.0, 1, 0));

        QStringList order;
        // A failing QCOMPARE returns from the lambda alone, not from the test. The name is then
        // never added to the list, so the order check below fails as well.
        connect(store, &CKVAppSetting::desktopSizeChanged, this, [&](QSize now, QSize before) {
            QCOMPARE(now, screen);
            QCOMPARE(before, screen);
            order << QStringLiteral("desktop");
        });
        connect(store, &CKVAppSetting::heightRatioChanged, this, [&] { order << QStringLiteral("height"); });
        connect(store, &CKVAppSetting::widthRatioChanged, this, [&] { order << QStringLiteral("width"); });
        connect(store, &CKVAppSetting::fontSizesChanged, this, [&] { order << QStringLiteral("fonts"); });
        // The 10 by 10 rectangle is deliberately unlike the screen. The store reports the screen's
        // available size as both new and old, so the argument has no effect on what listeners
        // receive.
        store->OnDeskTopResize(QRect(0, 0, 10, 10));
        QCOMPARE(order, QStringList({"desktop", "height", "width", "fonts"}));
    }

    void storeFontSizes()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->SetFontSizeRatio(1.0);
        QCOMPARE(store->getFontSize(14), 14);
        QSignalSpy fonts(store, &CKVAppSetting::fontSizesChanged);
        // Switching to Chinese must announce the new font map exactly once. Size 14 drops from 14
        // to 12, both through getFontSize() and in the map.
        store->setLanguageIndex(0);
        QCOMPARE(fonts.count(), 1);
        QCOMPARE(store->getFontSize(9), 8);
        QCOMPARE(store->getFontSize(14), 12);
        QCOMPARE(store->getFontSizes().value(QStringLiteral("font14")).toInt(), 12);
    }

    // Fonts are signalled before the enlargement itself, so a listener to the second signal
    // already finds the new map. With 2 added, font20 becomes 22.
    void enlargement()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->SetFontSizeRatio(1.0);
        QStringList order;
        connect(store, &CKVAppSetting::fontSizesChanged, this, [&] { order << QStringLiteral("fonts"); });
        connect(store, &CKVAppSetting::fontPlusSizeChanged, this, [&] { order << QStringLiteral("plus"); });
        store->setFontPlusSize(2);
        QCOMPARE(order, QStringList({"fonts", "plus"}));
        QCOMPARE(store->getFontSizes().value(QStringLiteral("font20")).toInt(), 22);

        // The same value signals nothing, but still saves.
        order.clear();
        // Saving is off while ShowDeformBox changes, which leaves "n" pending. Finding it on disk
        // after the repeated setFontPlusSize(2) shows that the call saved without signalling.
        store->setSaveWhenModify(false);
        store->setShowDeformBox(QStringLiteral("n"));
        store->setSaveWhenModify(true);
        store->setFontPlusSize(2);
        QVERIFY(order.isEmpty());
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/ShowDeformBox")).toString(), QStringLiteral("n"));
    }

    // The wide panel needs exactly "max" and the programObject tab: 1056 when extended, otherwise
    // 680. Another tab gets 360, and a size text other than "max" gives the narrow 52, so "MAX"
    // counts as small.
    void workArea_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("width");
        QTest::newRow("program panel extended") << true << "max" << "programObject" << 1056;
        QTest::newRow("program panel") << false << "max" << "programObject" << 680;
        QTest::newRow("other tab") << true << "max" << "layers" << 360;
        QTest::newRow("min") << true << "min" << "programObject" << 52;
        QTest::newRow("case matters") << true << "MAX" << "programObject" << 52;
    }

    void workArea()
    {
        QFETCH(bool, extended);
        QFETCH(QString, panel);
        QFETCH(QString, tab);
        QFETCH(int, width);
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getWorkArea().value(QStringLiteral("rightPanelWidth")).toInt(), 360);
        QSignalSpy changed(store, &CKVAppSetting::workAreaChanged);
        // Extending must come first, because setRightPanelSize() works out the width from that
        // flag. The single signal counted below covers both calls.
        store->setVPPanelExtend(extended);
        store->setRightPanelSize(panel, tab);
        QCOMPARE(store->getWorkArea().value(QStringLiteral("rightPanelWidth")).toInt(), width);
        QCOMPARE(changed.count(), 1);
        store->setLeftPanelSize(70);
        QCOMPARE(store->getWorkArea().value(QStringLiteral("left")).toInt(), 70);
    }

    void regionChoice()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QSignalSpy reset(store, &CKVAppSetting::enableResetRegionChanged);
        store->resetRegionIndex();
        QVERIFY(store->isResetRegion());
        store->setRegionIndex(0);
        QVERIFY(!store->isResetRegion());
        // One signal came from raising the reset flag and one from clearing it by choosing a
        // region. Choosing again leaves the flag down, so the count stays at 2.
        QCOMPARE(reset.count(), 2);
        store->setRegionIndex(2);
        QCOMPARE(reset.count(), 2);
        QVERIFY(store->isEnVersion());
        store->setRegionIndex(1);
        QVERIFY(!store->isEnVersion());
    }

    // Family names are separated by colons and tried from left to right, with each miss logged
    // under its index. initFontFamily() is a separate step after loading and reduces the list to
    // one installed family.
    void interfaceFont()
    {
        const QStringList installed = QFontDatabase().families();
        // The result depends on fonts of the machine, so the test is skipped rather than failed
        // where the expected one is missing.
        if (!installed.contains(QStringLiteral("DejaVu Sans")))
            QSKIP("DejaVu Sans is not installed");
        StoreFixture env(QByteArrayLiteral("[FontSetting]\nfont.family=No Such Font:DejaVu Sans\n"));
        CKVAppSetting *store = env.store();
        store->initFontFamily();
        QCOMPARE(store->getFontFamily(), QStringLiteral("DejaVu Sans"));
        QVERIFY(env.logText().contains(QStringLiteral("font[0] name=No Such Font Failure!")));
    }

    // The double colon yields an empty name in the middle. It keeps its place as entry 1 and is
    // logged as a miss, so "Nor This" is entry 2. Only after the whole list has failed does
    // font.fallback apply.
    void interfaceFontFallback()
    {
        StoreFixture env(QByteArrayLiteral("[FontSetting]\nfont.family=No Such Font::Nor This\n"
                                           "font.fallback=DejaVu Sans\n"));
        CKVAppSetting *store = env.store();
        store->initFontFamily();
        QCOMPARE(store->getFontFamily(), QStringLiteral("DejaVu Sans"));
        const QString log = env.logText();
        QVERIFY(log.contains(QStringLiteral("font[1] name= Failure!")));
        QVERIFY(log.contains(QStringLiteral("font[2] name=Nor This Failure!")));
    }

    // Only the name is judged, in any case; these files do not exist. An empty name is simply
    // unsupported.
    void supportedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("supported");
        QTest::newRow("JPG") << "/a/b.JPG" << true;
        QTest::newRow("cr2") << "b.cr2" << true;
        QTest::newRow("qwd") << "doc.qwd" << true;
        QTest::newRow("txt") << "notes.txt" << false;
        QTest::newRow("empty") << "" << false;
        // A fragment of a known extension is no extension.
        QTest::newRow("p") << "x.p" << false;
    }

    void supportedFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, supported);
        StoreFixture env;
        QCOMPARE(env.store()->supportFileFormat(name), supported);
    }

    // The text follows the current region: region 1 reads license_velmora.txt, and after the
    // switch to 0 the same call reads license_en.txt. No privacy text was written, and that
    // missing file gives an empty string instead of an error.
    void licenceTexts()
    {
        StoreFixture env;
        env.write(QStringLiteral("install/skin/dark/text/license_en.txt"), "english terms");
        env.write(QStringLiteral("install/skin/dark/text/license_velmora.txt"), "中文条款");
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getUserLicense(), QStringLiteral("中文条款"));
        store->setRegionIndex(0);
        QCOMPARE(store->getUserLicense(), QStringLiteral("english terms"));
        QCOMPARE(store->getPrivacyPolicy(), QString());
    }

    // Likes behave as a set: adding m1 twice still needs only one removal.
    void smallStores()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->addLike(QStringLiteral("m1"));
        store->addLike(QStringLiteral("m1"));
        QVERIFY(store->checkLike(QStringLiteral("m1")));
        store->removeLike(QStringLiteral("m1"));
        QVERIFY(!store->checkLike(QStringLiteral("m1")));
        store->addLike(QStringLiteral("m2"));
        store->clearLike();
        QVERIFY(!store->checkLike(QStringLiteral("m2")));

        int width = 0;
        int height = 0;
        store->GetPageSize(width, height);
        QCOMPARE(QSize(width, height), QSize(1920, 1080));
        // Starting from -1 proves that GetDPI() writes its arguments. It reports 0 until SetDPI()
        // has been called, so callers should not divide by it unchecked.
        double x = -1;
        double y = -1;
        store->GetDPI(x, y);
        QCOMPARE(x, 0.0);
        store->SetDPI(96.0, 97.0);
        store->GetDPI(x, y);
        QCOMPARE(y, 97.0);
    }

    // The fill is a local object, so the store has to keep its own copy; a kept pointer would
    // dangle after the test returns. Passing null before a fill was set is allowed and leaves the
    // result null.
    void lastFillIsACopy()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getBgProp(), nullptr);
        store->setBgProp(nullptr);
        QCOMPARE(store->getBgProp(), nullptr);
        CPageBgProp fill;
        fill.setColor(QColor(Qt::red));
        store->setBgProp(&fill);
        QVERIFY(store->getBgProp() && store->getBgProp() != &fill);
        QCOMPARE(store->getBgProp()->color(), QColor(Qt::red));
    }
};

VMC_TEST_CLASS(TestSettingMetrics)
#include "tst_settingmetrics.moc"
