// The viewer's settings and shortcut files in the (private) data folder: the
// range rules, writes that come back through the file watcher, the shortcut
// file's CDATA keys and first bindings, and the action registry.

#include "TestMain.h"
#include "ViewerFixture.h"

#include "viewer/Config.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Replaces the whole settings file, so keys left out of the text take their defaults. The file is
// flushed and closed on return; the configuration changes only after initConfigValue() or once the
// watcher has noticed the write.
void writeIni(const QString &text)
{
    QFile file(Config::instance()->settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// The key map follows only after loadShortcuts() or a notice of the watcher.
void writeShortcuts(const QByteArray &xml)
{
    QFile file(Config::instance()->shortcutPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
}

// Target of a registered action. It lives on the heap in its test, so that it can be deleted while
// the action is still bound.
struct Counter : QObject
{
    int runs = 0;
    void bump() { ++runs; }
};

} // namespace

class TestViewerConfig : public QObject
{
    Q_OBJECT

private slots:
    // The configuration is one object for the whole process, so both files are emptied and read
    // again to keep values of one test out of the next. The watcher sees these writes too, and its
    // notice may arrive only during the following test.
    void cleanup()
    {
        writeIni(QString());
        writeShortcuts(QByteArray());
        Config::instance()->initConfigValue();
        Config::instance()->loadShortcuts();
    }

    void filesAreCreatedInTheDataFolder()
    {
        Config *config = Config::instance();
        QVERIFY(QFileInfo::exists(config->settingsPath()));
        QVERIFY(QFileInfo::exists(config->shortcutPath()));
        QVERIFY(config->settingsPath().endsWith(QLatin1String("/brumelle.ini")));
        QVERIFY(config->nameFilter().contains(QLatin1String("*.jpg")));
        QFile::remove(config->shortcutPath());
        config->watchFile(config->shortcutPath());
        QVERIFY2(QFileInfo::exists(config->shortcutPath()), "a missing shortcut file is created empty");
        QCOMPARE(QFileInfo(config->shortcutPath()).size(), 0);
    }

    void rangeRules_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        // A value out of range goes back to the default and is not moved to the nearest limit: 6
        // gives 0, not 5.
        QTest::newRow("scale 6") << "[Effect]\nScaleMode=6\n" << "scale" << 0;
        QTest::newRow("scale -1") << "[Effect]\nScaleMode=-1\n" << "scale" << 0;
        QTest::newRow("scale 5 kept") << "[Effect]\nScaleMode=5\n" << "scale" << 5;
        QTest::newRow("align 9") << "[Effect]\nAlignMode=9\n" << "align" << 4;
        QTest::newRow("antialias 3") << "[Effect]\nAntialiasing=3\n" << "antialias" << 0;
        // Both ends of 1 to 1000 are allowed. 0 and 1001 lie just outside and give the default of
        // 4.
        QTest::newRow("interval 0") << "[AutoPlay]\nTimerInterval=0\n" << "interval" << 4;
        QTest::newRow("interval 1001") << "[AutoPlay]\nTimerInterval=1001\n" << "interval" << 4;
        QTest::newRow("interval 1") << "[AutoPlay]\nTimerInterval=1\n" << "interval" << 1;
        QTest::newRow("interval 1000") << "[AutoPlay]\nTimerInterval=1000\n" << "interval" << 1000;
        QTest::newRow("cache 3 kept") << "[Advanced]\nCacheValue=3\n" << "cache" << 3;
        QTest::newRow("cache 0 kept") << "[Advanced]\nCacheValue=0\n" << "cache" << 0;
        // The default cache value depends on the machine's memory, so the expected value is worked
        // out at run time. A stored 0 is a valid choice and must not be taken for a missing key.
        const int byMemory = Config::cacheValueForMemory(Config::physicalMemory());
        QTest::newRow("cache missing") << "" << "cache" << byMemory;
        QTest::newRow("cache -1") << "[Advanced]\nCacheValue=-1\n" << "cache" << byMemory;
        QTest::newRow("cache 6") << "[Advanced]\nCacheValue=6\n" << "cache" << byMemory;
    }

    void rangeRules()
    {
        QFETCH(QString, ini);
        QFETCH(QString, field);
        QFETCH(int, value);
        writeIni(ini);
        Config *config = Config::instance();
        // Reads the file at once, so the rows do not have to wait for the watcher.
        config->initConfigValue();
        const QMap<QString, int> read{{QStringLiteral("scale"), config->scaleMode()},
                                      {QStringLiteral("align"), config->alignMode()},
                                      {QStringLiteral("antialias"), config->antialiasMode()},
                                      {QStringLiteral("interval"), config->timerInterval()},
                                      {QStringLiteral("cache"), config->cacheValue()}};
        // A field name that is not in the map would read as 0, so the names in the rows have to
        // match the keys above exactly.
        QCOMPARE(read.value(field), value);
    }

    void cacheValueFromMemory()
    {
        QCOMPARE(Config::cacheValueForMemory(999), 0);
        // The limits belong to the higher step: 999 gives 0 and 1000 gives 1, 1499 still gives 1
        // and 1500 gives 2.
        QCOMPARE(Config::cacheValueForMemory(1000), 1);
        QCOMPARE(Config::cacheValueForMemory(1499), 1);
        QCOMPARE(Config::cacheValueForMemory(1500), 2);
        QVERIFY(Config::physicalMemory() > 0);
    }

    void colours()
    {
        Config *config = Config::instance();
        // Text that is no colour falls back to the default colour, and the missing switch counts
        // as on.
        writeIni(QStringLiteral("[Effect]\nBgColor=nocolour\n"));
        config->initConfigValue();
        QCOMPARE(config->bgColor(), QColor(QStringLiteral("#1b1b1b")));
        QVERIFY(config->enableBgColor());
        writeIni(QStringLiteral("[Effect]\nBgColor=#336699\nEnableBgColor=false\n"));
        config->initConfigValue();
        QCOMPARE(config->bgColor(), QColor(QStringLiteral("#336699")));
        QVERIFY(!config->enableBgColor());
    }

    void writesComeBackThroughTheWatcher()
    {
        Config *config = Config::instance();
        QSignalSpy changed(config, &Config::configChanged);
        QVERIFY(runViewerShortcut(QString()) == false);
        // The action registry runs the writer; the watcher reads the file again.
        QVERIFY(hasViewerAction(QStringLiteral("AlignRightBottom")));
        // (The shortcut file written by the cleanup may still come back and empty the key map.)
        const auto press = [] {
            // Binds the key again on every press, because a late reload may have emptied the key
            // map. The result is ignored, as it is false when the binding is still there.
            addViewerShortcut(QStringLiteral("F7"), QStringLiteral("AlignRightBottom"));
            return runViewerShortcut(QStringLiteral("F7"));
        };
        QVERIFY(press());
        // The action only writes the file. The new value arrives through the event loop, which
        // this macro keeps running while it waits.
        QTRY_COMPARE_WITH_TIMEOUT(config->alignMode(), 8, 10000);
        // One write can lead to more than one notice, so the exact count is left open.
        QVERIFY(changed.count() >= 1);
        // The mode in force chosen again returns to the default.
        QVERIFY(press());
        QTRY_COMPARE_WITH_TIMEOUT(config->alignMode(), 4, 10000);
        // Reads the file itself, to show that the default was written and not just set in memory.
        QCOMPARE(QSettings(config->settingsPath(), QSettings::IniFormat).value("Effect/AlignMode").toInt(), 4);

        const bool bg = config->enableBgColor();
        config->changeBgColorMode();
        QTRY_COMPARE_WITH_TIMEOUT(config->enableBgColor(), !bg, 10000);
    }

    void shortcutFile()
    {
        // Covers the rules of the file in one go: CDATA keys are read as text, elements with
        // another name are skipped, the first of two bindings for R wins, and entries with an
        // empty key or an empty action are dropped.
        writeShortcuts(QByteArrayLiteral(
            "<?xml version=\"1.0\"?>\n<shortcuts>\n"
            "<shortcut><keys><![CDATA[Ctrl+<]]></keys><action>Config::changeBgColorMode</action></shortcut>\n"
            "<other><keys>Q</keys><action>NoAntialias</action></other>\n"
            "<shortcut><keys>R</keys><action>FitWidgetWidth</action></shortcut>\n"
            "<shortcut><keys>R</keys><action>KeepImageSize</action></shortcut>\n"
            "<shortcut><keys></keys><action>AlwaysAntialias</action></shortcut>\n"
            "<shortcut><keys>Z</keys><action></action></shortcut>\n"
            "</shortcuts>\n"));
        Config::instance()->loadShortcuts();
        QCOMPARE(viewerShortcutAction(QStringLiteral("Ctrl+<")), QStringLiteral("Config::changeBgColorMode"));
        QCOMPARE(viewerShortcutAction(QStringLiteral("R")), QStringLiteral("FitWidgetWidth"));
        QVERIFY(viewerShortcutAction(QStringLiteral("Q")).isEmpty());
        QVERIFY(viewerShortcutAction(QString()).isEmpty());
        QVERIFY(viewerShortcutAction(QStringLiteral("Z")).isEmpty());
        QVERIFY(!addViewerShortcut(QStringLiteral("R"), QStringLiteral("KeepImageSize")));
        // A key bound to a name without an action does nothing.
        QVERIFY(addViewerShortcut(QStringLiteral("D"), QStringLiteral("PicManager::deleteFileAsk")));
        // Binding does not check that the action exists, so adding succeeds and only running the
        // key returns false.
        QVERIFY(!runViewerShortcut(QStringLiteral("D")));
    }

    void shortcutFileEditedWhileRunning()
    {
        // The root element is named differently here, which the reader accepts. loadShortcuts() is
        // not called, so the binding can come only from the watcher.
        writeShortcuts(QByteArrayLiteral("<s><shortcut><keys>I</keys><action>NoAntialias</action></shortcut></s>"));
        QTRY_COMPARE_WITH_TIMEOUT(viewerShortcutAction(QStringLiteral("I")), QStringLiteral("NoAntialias"), 10000);
        // Replaced by a new file (as editors save): still watched.
        const QString path = Config::instance()->shortcutPath();
        QFile::remove(path + QStringLiteral(".new"));
        QFile next(path + QStringLiteral(".new"));
        QVERIFY(next.open(QIODevice::WriteOnly));
        next.write("<s><shortcut><keys>I</keys><action>KeepImageSize</action></shortcut></s>");
        // Closed before the rename, so that the complete text is in place when the watcher reads
        // it.
        next.close();
        // std::rename replaces an existing file on POSIX systems, while QFile::rename refuses to.
        // A file watch ends when its file is replaced, so the path has to be watched anew.
        QVERIFY(std::rename(qPrintable(next.fileName()), qPrintable(path)) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(viewerShortcutAction(QStringLiteral("I")), QStringLiteral("KeepImageSize"), 10000);
        // A plain write to the new file shows that the watch was really renewed and that the
        // reload after the rename was not the last one.
        writeShortcuts(QByteArrayLiteral("<s><shortcut><keys>J</keys><action>NoAntialias</action></shortcut></s>"));
        QTRY_COMPARE_WITH_TIMEOUT(viewerShortcutAction(QStringLiteral("J")), QStringLiteral("NoAntialias"), 10000);
    }

    void actionsOfAGoneObjectDoNothing()
    {
        auto *counter = new Counter;
        registerViewerAction(QStringLiteral("test::bump"), new ActionImpl<Counter, void>(counter, &Counter::bump));
        QVERIFY(addViewerShortcut(QStringLiteral("F9"), QStringLiteral("test::bump")));
        QVERIFY(runViewerShortcut(QStringLiteral("F9")));
        QCOMPARE(counter->runs, 1);
        delete counter;
        // The key is still bound, but its object is gone. The call has to notice that and return
        // false instead of using the dead pointer.
        QVERIFY(!runViewerShortcut(QStringLiteral("F9")));
    }
};

VMC_TEST_CLASS(TestViewerConfig)
#include "tst_viewer_config.moc"
