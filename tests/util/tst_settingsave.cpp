/*
 * Checks when a changed setting reaches the user file, in what text form, and what is left when
 * writing fails. The tests change values through the CKVAppSetting from env.store() and read the
 * file separately through env.userValue() or env.userBytes(), which keeps the state in memory
 * apart from the state on disk. Some setters save at once while save-when-modify is on, others
 * leave the value for the next saveSetting() or for the store's destructor.
 * setSaveWhenModify(false) holds the first kind back, so that a test can decide which step does
 * the writing.
 */
#include "TestMain.h"
#include "tst_settingfixture.h"

#include <csignal>
#include <functional>
#include <sys/resource.h>

using settingtest::StoreFixture;

using Setter = std::function<void(CKVAppSetting *)>;
// A table row carries its setter as a value, so the type has to fit into a QVariant.
Q_DECLARE_METATYPE(Setter)

class TestSettingSave : public QObject
{
    Q_OBJECT

private slots:
    void storedForms()
    {
        StoreFixture env;
        // Called for its effect: with no user file present, loading creates one with the default
        // values, and the checks below read that file.
        env.store();
        // Switches as "y"/"n" texts, flags as true/false, colours alpha first.
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/ShowRuler")).toString(), QStringLiteral("y"));
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/SaveFormatMemory")).toString(), QStringLiteral("n"));
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/ShowTopMenuText")).toString(), QStringLiteral("true"));
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/ResetRegion")).toString(), QStringLiteral("false"));
        // The first pair of digits is the alpha value, so opaque black is stored with ff in front
        // of 000000.
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/ForegroundColor")).toString(), QStringLiteral("#ff000000"));
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/BackgroundColor")).toString(), QStringLiteral("#ffffffff"));
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/UndoLimit")).toString(), QStringLiteral("50"));
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/theme")).toString(), QStringLiteral("dark"));
        QCOMPARE(env.userValue(QStringLiteral("AIScheduler/AIMultiScreenIndex")).toString(), QStringLiteral("-1"));
        QCOMPARE(env.userValue(QStringLiteral("PlaySetting/customizedSec")).toString(), QStringLiteral("5"));
        // The first-run marker is true in the file loading creates, false from then on.
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/registerPstFile")).toString(), QStringLiteral("true"));
        QVERIFY(env.store()->saveSetting());
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/registerPstFile")).toString(), QStringLiteral("false"));
        // Read-only or separately written keys are not part of the save.
        QVERIFY(!env.userValue(QStringLiteral("KVSetting/UserRecord")).isValid());
        // An invalid value means that the key is absent, which an empty string would not tell
        // apart from a key stored empty.
        QVERIFY(!env.userValue(QStringLiteral("transfer/downloadPath")).isValid());
    }

    // A save has to merge into the file that is there and not write it anew. The three entries
    // stand for a key the save does not write, a key written by its own setter, and a section the
    // store does not write in these tests.
    void saveKeepsForeignKeys()
    {
        StoreFixture env;
        env.writeUserFile("[KVSetting]\nUserRecord=kept\n[transfer]\ndownloadPath=/tmp/dl/\n[Other]\nx=1\n");
        env.store()->saveSetting();
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/UserRecord")).toString(), QStringLiteral("kept"));
        QCOMPARE(env.userValue(QStringLiteral("transfer/downloadPath")).toString(), QStringLiteral("/tmp/dl/"));
        QCOMPARE(env.userValue(QStringLiteral("Other/x")).toInt(), 1);
    }

    // Each row gives a setter call, the key to look up, the text expected there and whether it
    // must be there without an explicit save. A new row needs a value that differs from the one in
    // a fresh file, because the test first checks that the text is not there yet.
    void whichSettersSave_data()
    {
        QTest::addColumn<Setter>("setter");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("savesAtOnce");

        // Setters that write the file at once while save-when-modify is on.
        QTest::newRow("AutoLogin") << Setter([](CKVAppSetting *s) { s->setAutoLogin("n"); })
                                   << "KVSetting/AutoLogin" << "n" << true;
        QTest::newRow("FontPlusSize") << Setter([](CKVAppSetting *s) { s->setFontPlusSize(2); })
                                      << "KVSetting/FontPlusSize" << "2" << true;
        // Keys do not always follow the setter names: this one is stored as SelectedLangIndex, the
        // theme path as "theme" and setSavePassWord() as PreservePassword. Renaming a key would
        // orphan the values in existing user files.
        QTest::newRow("LanguageIndex") << Setter([](CKVAppSetting *s) { s->setLanguageIndex(2); })
                                       << "KVSetting/SelectedLangIndex" << "2" << true;
        QTest::newRow("LoginModel") << Setter([](CKVAppSetting *s) { s->setLoginModel("pwd"); })
                                    << "KVSetting/LoginModel" << "pwd" << true;
        // The value set here is 0, so this row also relies on a fresh file not holding 0 for the
        // key.
        QTest::newRow("RegionIndex") << Setter([](CKVAppSetting *s) { s->setRegionIndex(0); })
                                     << "KVSetting/SelectedRegionIndex" << "0" << true;
        // This setter takes no value; its trace in the file is the ResetRegion flag, which goes
        // from false to true.
        QTest::newRow("resetRegionIndex") << Setter([](CKVAppSetting *s) { s->resetRegionIndex(); })
                                          << "KVSetting/ResetRegion" << "true" << true;
        QTest::newRow("RulerUnit") << Setter([](CKVAppSetting *s) { s->setRulerUnit("mm"); })
                                   << "KVSetting/RulerUnit" << "mm" << true;
        QTest::newRow("ShowRuler") << Setter([](CKVAppSetting *s) { s->setShowRuler("n"); })
                                   << "KVSetting/ShowRuler" << "n" << true;
        QTest::newRow("ShowStartUp") << Setter([](CKVAppSetting *s) { s->setShowStartUp("n"); })
                                     << "KVSetting/ShowStartUp" << "n" << true;
        QTest::newRow("UserToken") << Setter([](CKVAppSetting *s) { s->setUserToken("tok"); })
                                   << "KVSetting/UserToken" << "tok" << true;
        QTest::newRow("ThemePath") << Setter([](CKVAppSetting *s) { s->setThemePath("cute"); })
                                   << "KVSetting/theme" << "cute" << true;
        // The key looked up is the undo limit, not the user record. The 9 is set while saving is
        // off, and switching saving on again writes nothing, so it can only reach the file through
        // the save that setUserRecordMap() sets off.
        QTest::newRow("UserRecordMap saves pending") << Setter([](CKVAppSetting *s) {
            s->setSaveWhenModify(false);
            s->setUndoLimit(9);
            s->setSaveWhenModify(true);
            s->setUserRecordMap("{}");
        }) << "KVSetting/UndoLimit" << "9" << true;
        // Called with one argument this setter saves. The "no save" row further down passes false
        // as the second argument and leaves the same change to the next save.
        QTest::newRow("AddObjSelected") << Setter([](CKVAppSetting *s) { s->setAddObjSelected(false); })
                                        << "KVSetting/addObjSelected" << "false" << true;
        QTest::newRow("AddObjKeepPrint") << Setter([](CKVAppSetting *s) { s->setAddObjKeepPrint(true); })
                                         << "KVSetting/addObjKeepPrint" << "true" << true;
        QTest::newRow("SavePassWord") << Setter([](CKVAppSetting *s) { s->setSavePassWord(true); })
                                      << "KVSetting/PreservePassword" << "true" << true;
        QTest::newRow("NewFeatures") << Setter([](CKVAppSetting *s) { s->setNewFeatures(3); })
                                     << "KVSetting/NewFunction" << "3" << true;
        // Setters that only change the field; the next save writes it.
        QTest::newRow("AddObjSelected no save")
            << Setter([](CKVAppSetting *s) { s->setAddObjSelected(false, false); })
            << "KVSetting/addObjSelected" << "false" << false;
        QTest::newRow("ShowDeformBox") << Setter([](CKVAppSetting *s) { s->setShowDeformBox("n"); })
                                       << "KVSetting/ShowDeformBox" << "n" << false;
        QTest::newRow("ShowToolBar") << Setter([](CKVAppSetting *s) { s->setShowToolBar("n"); })
                                     << "KVSetting/ShowToolBar" << "n" << false;
        QTest::newRow("UpdatePrompt") << Setter([](CKVAppSetting *s) { s->setUpdatePrompt("n"); })
                                      << "KVSetting/UpdatePrompt" << "n" << false;
        QTest::newRow("ShowMsgWithCursor") << Setter([](CKVAppSetting *s) { s->setShowMsgWithCursor("n"); })
                                           << "KVSetting/ShowMsgWithCursor" << "n" << false;
        QTest::newRow("SaveFormatMemory") << Setter([](CKVAppSetting *s) { s->setSaveFormatMemory("y"); })
                                          << "KVSetting/SaveFormatMemory" << "y" << false;
        QTest::newRow("AutoSave") << Setter([](CKVAppSetting *s) { s->setAutoSave("n"); })
                                  << "KVSetting/AutoSave" << "n" << false;
        QTest::newRow("AutoSelect") << Setter([](CKVAppSetting *s) { s->setAutoSelect("n"); })
                                    << "KVSetting/AutoSelect" << "n" << false;
        QTest::newRow("TopMenuText") << Setter([](CKVAppSetting *s) { s->setTopMenuText(false); })
                                     << "KVSetting/ShowTopMenuText" << "false" << false;
        QTest::newRow("ThemeIndex") << Setter([](CKVAppSetting *s) { s->setThemeIndex(1); })
                                    << "KVSetting/ThemeIndex" << "1" << false;
        QTest::newRow("UndoLimit") << Setter([](CKVAppSetting *s) { s->setUndoLimit(10); })
                                   << "KVSetting/UndoLimit" << "10" << false;
        QTest::newRow("playMode") << Setter([](CKVAppSetting *s) { s->setPlayMode(1); })
                                  << "PlaySetting/playMode" << "1" << false;
        QTest::newRow("AISchedulerMode") << Setter([](CKVAppSetting *s) { s->setAISchedulerMode(2); })
                                         << "AIScheduler/AISchedulerMode" << "2" << false;
        QTest::newRow("AIMultiScreenUserName")
            << Setter([](CKVAppSetting *s) { s->setAIMultiScreenUserName(true); })
            << "AIScheduler/AIMultiScreenUserName" << "true" << false;
    }

    // The file is read three times: before the setter, right after it and after an explicit save.
    // The first two reads show whether the setter saved by itself, the last that the value is
    // written in either case.
    void whichSettersSave()
    {
        QFETCH(Setter, setter);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(bool, savesAtOnce);
        StoreFixture env;
        CKVAppSetting *store = env.store();
        // Guards the table: if the file already held the expected text, the next check could not
        // tell a setter that saves from one that does not.
        QVERIFY(env.userValue(key).toString() != stored);
        setter(store);
        // Compares two booleans, so one line covers both kinds of row. ShowRuler must read "n"
        // here (true and true), while ShowToolBar must not yet (false and false).
        QCOMPARE(env.userValue(key).toString() == stored, savesAtOnce);
        QVERIFY(store->saveSetting());
        QCOMPARE(env.userValue(key).toString(), stored);
    }

    void batchOfChanges()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->setSaveWhenModify(false);
        store->setShowRuler(QStringLiteral("n"));
        store->setRulerUnit(QStringLiteral("cm"));
        store->setFontPlusSize(4);
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/RulerUnit")).toString(), QStringLiteral("px"));
        // Switching saving on again does not flush what was held back: the file still reads "px"
        // until saveSetting() runs.
        store->setSaveWhenModify(true);
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/RulerUnit")).toString(), QStringLiteral("px"));
        QVERIFY(store->saveSetting());
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/ShowRuler")).toString(), QStringLiteral("n"));
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/RulerUnit")).toString(), QStringLiteral("cm"));
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/FontPlusSize")).toInt(), 4);
    }

    void valuesSurviveRestart()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        // With saving off, no setter below writes, so what the new store reads can only come from
        // the save at destruction.
        store->setSaveWhenModify(false);
        store->setUndoLimit(12);
        // The fourth number is the alpha value. In the alpha-first form this colour is #280a141e,
        // and the comparison after the restart fails if the alpha gets lost on the way.
        store->setBackgroundColor(QColor(10, 20, 30, 40));
        store->setAIMultiScreenIndex(2);
        store->setCustomizedSec(11);
        // The old store is destroyed in this call, so the pointer must be replaced and not used
        // again.
        store = env.restart(); // the destructor saves
        QCOMPARE(store->getUndoLimit(), 12);
        QCOMPARE(store->getBackgroundColor(), QColor(10, 20, 30, 40));
        QCOMPARE(store->getAIMultiScreenIndex(), 2);
        QCOMPARE(store->getCustomizedSec(), 11);
    }

    void failedWriteWhenParentIsAFile()
    {
        StoreFixture env;
        // The data folder cannot exist: its parent is a file.
        const QString blocker = env.write(QStringLiteral("XDG_DATA_HOME"), "blocker");
        // The store must come up without a folder to write to and go on working from memory.
        CKVAppSetting *store = env.store();
        // The setter tries to save at once and cannot. The new value still has to stay in memory,
        // which is checked after the explicit save has reported failure.
        store->setShowRuler(QStringLiteral("n"));
        QVERIFY(!store->saveSetting());
        QCOMPARE(store->getShowRuler(), QStringLiteral("n"));
        // The file in the way must be neither replaced nor changed by an attempt to create the
        // folder.
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("blocker"));
        QVERIFY(env.logText().contains(QStringLiteral("cannot be written")));
    }

    void failedWriteKeepsPreviousFile()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        const QByteArray before = env.userBytes();
        QVERIFY(!before.isEmpty());

        // No byte can be written (as on a full disk) while the old file stays.
        std::signal(SIGXFSZ, SIG_IGN);
        // Writing beyond the file size limit raises SIGXFSZ, whose default action ends the
        // process. With the signal ignored, the write fails with an error instead, which
        // saveSetting() can report.
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again without special rights.
        rlimit limited = previous;
        limited.rlim_cur = 0;
        // Keeps setShowRuler() from writing while the limit is not yet in force; the file would
        // otherwise differ from the bytes read before.
        store->setSaveWhenModify(false);
        store->setShowRuler(QStringLiteral("n"));
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // The result is kept in a variable and checked later, because a failing QVERIFY returns
        // from the function at once and would leave the whole process under the limit.
        const bool saved = store->saveSetting();
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &previous), 0);
        // The default action comes back only after the limit is lifted; in the other order, a
        // write in between could end the test run.
        std::signal(SIGXFSZ, SIG_DFL);

        QVERIFY(!saved);
        // Comparing all bytes shows that the failed save left no shortened or half-written file in
        // place of the old one.
        QCOMPARE(env.userBytes(), before);
        // Nothing in memory was lost: the next save writes it.
        QVERIFY(store->saveSetting());
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/ShowRuler")).toString(), QStringLiteral("n"));
    }
};

VMC_TEST_CLASS(TestSettingSave)
#include "tst_settingsave.moc"
