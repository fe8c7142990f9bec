/*
 * Checks the settings store through the IAppSetting pointer that the framework is given, and
 * through the store's own setters, signals, properties and invokable methods. Each test builds its
 * own StoreFixture first and then calls env.store(), so values start from the defaults. The usual
 * path is to change a value on one side, read it back on the other, and look in the user file
 * where saving matters. Colours get the closest look: when they signal, when they save, and how
 * they turn into text and back.
 */
#include "TestMain.h"
#include "tst_settingfixture.h"

#include "util/PlatformAPI.h"

#include <QSignalSpy>

using settingtest::StoreFixture;

// What the framework sees: every call goes through IAppSetting, in the slot
// order of its header.
class TestSettingInterface : public QObject
{
    Q_OBJECT

private slots:
    // The interface pointer is null before env.store() and again after ReleaseInstance(), so a
    // caller has to fetch it anew and handle null. The first check must stay above env.store(),
    // which brings the instance into being.
    void interfaceOnlyWhileTheStoreLives()
    {
        StoreFixture env;
        QCOMPARE(CKVAppSetting::appSettingInterface(), nullptr);
        CKVAppSetting *store = env.store();
        // The cast gives both sides of QCOMPARE one type and converts the store's address to that
        // of its IAppSetting base, which may differ from it.
        QCOMPARE(CKVAppSetting::appSettingInterface(), static_cast<IAppSetting *>(store));
        CKVAppSetting::ReleaseInstance();
        QCOMPARE(CKVAppSetting::appSettingInterface(), nullptr);
    }

    // The trailing numbers are slot positions. Each getter has a value of its own to return, so a
    // call that lands in a neighbouring slot shows up as a wrong result. Slots 11 and 13 are
    // setters, so their effect is read back through the store.
    void slotsInOrder()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        IAppSetting *settings = CKVAppSetting::appSettingInterface();
        store->setShapeType(3);
        store->setVectorShapeAttributes(QVariantMap{{QStringLiteral("angle"), 0}});
        // Each list entry maps a shape name to its attributes. Reading index 0 through the
        // interface yields just the inner map, without the "Rectangle" level.
        store->setShapeTypeAttributes({QVariantMap{{QStringLiteral("Rectangle"),
                                                    QVariantMap{{QStringLiteral("stroke_width"), 2}}}}});
        store->setShowToolBar(QStringLiteral("n"));

        QCOMPARE(settings->getAppDataPath(false), env.dataDir());                          // 0
        QCOMPARE(settings->getVectorShapeAttributes(), QVariantMap({{"angle", 0}}));       // 1
        QCOMPARE(settings->getShapeType(), 3);                                             // 2
        QCOMPARE(settings->getShapeTypeAttributes(0), QVariantMap({{"stroke_width", 2}})); // 3
        QCOMPARE(settings->getShapeTypeName(18), QStringLiteral("Other"));                 // 4
        QCOMPARE(settings->isShowToolBar(), false);                                        // 5
        QCOMPARE(settings->isShowDeformBox(), true);                                       // 6
        QCOMPARE(settings->isShowMsgWithCursor(), true);                                   // 7
        QCOMPARE(settings->getSkinPath(false), env.installDir() + QStringLiteral("/skin/dark/")); // 8
        QCOMPARE(settings->getSoftWareVersion(), CPlatformAPI().getAppVersion());          // 9
        QCOMPARE(settings->getForegroundColor(), QColor(Qt::black));                       // 10
        settings->setForegroundColor(QColor(Qt::red));                                     // 11
        QCOMPARE(store->getForegroundColor(), QColor(Qt::red));
        QCOMPARE(settings->getBackgroundColor(), QColor(Qt::white));                       // 12
        settings->setBackgroundColor(QColor(Qt::blue));                                    // 13
        QCOMPARE(store->getBackgroundColor(), QColor(Qt::blue));
        QCOMPARE(settings->getUndoLimit(), 50);                                            // 14
    }

    void dataFolderUrlAlwaysHasScheme()
    {
        StoreFixture env;
        IAppSetting *settings = env.store();
        QCOMPARE(settings->getAppDataPath(true), QStringLiteral("file://") + env.dataDir());
    }

    // One letter, y in either case, means shown. Longer words and empty text mean hidden, so "yes"
    // turns a flag off.
    void flagTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Y") << "Y" << true;
        QTest::newRow("y") << "y" << true;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("n") << "n" << false;
        QTest::newRow("empty") << "" << false;
    }

    void flagTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, shown);
        StoreFixture env;
        CKVAppSetting *store = env.store();
        IAppSetting *settings = store;
        store->setShowToolBar(text);
        store->setShowDeformBox(text);
        store->setShowMsgWithCursor(text);
        QCOMPARE(settings->isShowToolBar(), shown);
        QCOMPARE(settings->isShowDeformBox(), shown);
        QCOMPARE(settings->isShowMsgWithCursor(), shown);
    }

    // White is already the default background, so setting it again must do nothing. The user file
    // still holding "y" for ShowDeformBox proves that no save carried the pending "n" along.
    void sameColourNeitherSavesNorSignals()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        IAppSetting *settings = store;
        store->setSaveWhenModify(false);
        store->setShowDeformBox(QStringLiteral("n")); // pending: shows whether a save happened
        QSignalSpy changed(store, &CKVAppSetting::backgroundColorChanged);
        settings->setBackgroundColor(QColor(Qt::white));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/ShowDeformBox")).toString(), QStringLiteral("y"));

        // A new colour saves at once even with saving switched off.
        settings->setBackgroundColor(QColor(Qt::green));
        // Saving the new colour writes the other pending values too, which is why ShowDeformBox
        // now reads "n" on disk. Green is stored as alpha ff, red 00, green ff, blue 00.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/BackgroundColor")).toString(), QStringLiteral("#ff00ff00"));
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/ShowDeformBox")).toString(), QStringLiteral("n"));
    }

    // Starting from black on white, the swap signals foreground first and background second, and
    // writes the file although saving on change is off.
    void exchangingColours()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QStringList order;
        connect(store, &CKVAppSetting::foregroundColorChanged, this, [&] { order << QStringLiteral("fg"); });
        connect(store, &CKVAppSetting::backgroundColorChanged, this, [&] { order << QStringLiteral("bg"); });
        store->setSaveWhenModify(false);
        store->exchangingColorValues();
        QCOMPARE(store->getForegroundColor(), QColor(Qt::white));
        QCOMPARE(store->getBackgroundColor(), QColor(Qt::black));
        QCOMPARE(order, QStringList({"fg", "bg"}));
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/ForegroundColor")).toString(), QStringLiteral("#ffffffff"));

        order.clear();
        // The background is black after the swap, so this makes both colours equal. The list is
        // cleared again afterwards to drop the signal of this setter; swapping equal colours must
        // then add nothing.
        store->setForegroundColor(QColor(Qt::black));
        order.clear();
        store->exchangingColorValues();
        QVERIFY(order.isEmpty());
    }

    void colourProperties()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        // setProperty() returns true only for a property declared in the meta-object. For an
        // unknown name it would create a dynamic property, and reading that back would succeed
        // too, so the return value has to be checked.
        QVERIFY(store->setProperty("foregroundColor", QColor(Qt::cyan)));
        QCOMPARE(store->property("foregroundColor").value<QColor>(), QColor(Qt::cyan));
        QCOMPARE(store->property("backgroundColor").value<QColor>(), QColor(Qt::white));
    }

    // Eight hex digits start with alpha, so 80 gives 128. Three digits are doubled, turning #0f0
    // into 00ff00. Five digits match no known form and give an invalid colour, as an unknown name
    // does.
    void colourTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("alpha first") << "#80ff0000" << QColor(255, 0, 0, 128);
        QTest::newRow("svg name") << "red" << QColor(Qt::red);
        QTest::newRow("three digits") << "#0f0" << QColor(Qt::green);
        QTest::newRow("transparent") << "transparent" << QColor(Qt::transparent);
        QTest::newRow("no colour") << "notacolour" << QColor();
        QTest::newRow("broken hex") << "#12345" << QColor();
    }

    void colourTexts()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        StoreFixture env;
        CKVAppSetting *store = env.store();
        const QColor parsed = store->stringToColor(text);
        // Validity is compared first, and rows that expect an invalid colour end here, since they
        // have no channels to compare or convert back.
        QCOMPARE(parsed.isValid(), color.isValid());
        if (color.isValid()) {
            QCOMPARE(parsed.rgba(), color.rgba());
            // And back: "#" with alpha first, lower case.
            QCOMPARE(store->stringToColor(store->colorToString(parsed)).rgba(), color.rgba());
        }
    }

    // QColor takes alpha as its last argument but the text puts it first: 12, ab, cd with alpha 40
    // becomes #4012abcd.
    void colourToText()
    {
        StoreFixture env;
        QCOMPARE(env.store()->colorToString(QColor(Qt::red)), QStringLiteral("#ffff0000"));
        QCOMPARE(env.store()->colorToString(QColor(0x12, 0xAB, 0xCD, 0x40)), QStringLiteral("#4012abcd"));
    }

    // Keys are matched with their case, and an unknown key gives an invalid QVariant rather than
    // an empty string.
    void frameworkValues()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->setAutoSave(QStringLiteral("n"));
        QCOMPARE(store->getFrameworkValue(QStringLiteral("auto_save")), QVariant(QStringLiteral("n")));
        QCOMPARE(store->getFrameworkValue(QStringLiteral("auto_select")), QVariant(QStringLiteral("y")));
        QVERIFY(!store->getFrameworkValue(QStringLiteral("AUTO_SAVE")).isValid());
        QVERIFY(!store->getFrameworkValue(QStringLiteral("other")).isValid());
    }

    void undoLimitEverywhere()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->setUndoLimit(10);
        int fromQml = 0;
        // invokeMethod() returns false when the method is not known to the meta-object, so this
        // fails if getUndoLimit() can no longer be called by name, even while the C++ calls still
        // compile.
        QVERIFY(QMetaObject::invokeMethod(store, "getUndoLimit", Q_RETURN_ARG(int, fromQml)));
        QCOMPARE(fromQml, 10);
        QCOMPARE(static_cast<IAppSetting *>(store)->getUndoLimit(), 10);
    }
};

VMC_TEST_CLASS(TestSettingInterface)
#include "tst_settinginterface.moc"
