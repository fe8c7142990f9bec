// The font database's scan thread: its result handed back to the GUI thread,
// scans asked for while one runs, the lists read meanwhile, and the face
// look-up from several threads at once.

#include "TestMain.h"
#include "FontConfigFixture.h"

#include <fontdatabase/FontDatabase.h>

#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// The database's lists as the font pickers read them.
struct Lists
{
    QStringList names;
    int systemCount = 0;
    QString serifShortName;
};

Lists listsNow()
{
    Lists lists;
    CFontDatabase *database = CFontDatabase::instance();
    lists.names = database->localNames(lists.systemCount);
    lists.serifShortName = database->abbrFamily(QStringLiteral("Liberation Serif"));
    return lists;
}

} // namespace

class TestFontDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_config.write()); }

    void scansDuringAScan_data()
    {
        QTest::addColumn<int>("refreshes");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("several") << 4;
    }

    // The scan's result reaches the GUI thread as one whole: read while the
    // scan runs, the lists are those of the last scan or empty, never a part.
    // Refreshes asked for meanwhile make one more scan after it, and the
    // signal comes once, at the end of the last.
    void scansDuringAScan()
    {
        QFETCH(int, refreshes);
        CFontDatabase *database = CFontDatabase::instance();
        const CFontDatabase::Scan expected =
            CFontDatabase::scanFonts({QDir::homePath(), qEnvironmentVariable("XDG_DATA_HOME")},
                                     QLocale().name().section(QLatin1Char('_'), 0, 0).toLower());
        QVERIFY(expected.userNames.contains(QStringLiteral("Liberation Serif")));
        const Lists before = listsNow();

        QSignalSpy populated(database, &CFontDatabase::fontsPopulated);
        database->refresh();
        QVERIFY(database->isScanning());
        for (int i = 0; i < refreshes; ++i)
            database->refresh();
        const QDeadlineTimer deadline(60000);
        while (populated.isEmpty() && !deadline.hasExpired()) {
            const Lists seen = listsNow();
            const bool whole = seen.names == before.names || seen.names == expected.systemNames + expected.userNames;
            QVERIFY2(whole, qPrintable(seen.names.join(QLatin1Char(','))));
            QVERIFY(populated.wait(50) || database->isScanning());
        }
        QCOMPARE(populated.count(), 1);
        QVERIFY(!database->isScanning());
        // Nothing more is on its way: a later event would be a second signal.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(populated.count(), 1);
        const Lists after = listsNow();
        QCOMPARE(after.names, expected.systemNames + expected.userNames);
        QCOMPARE(after.systemCount, expected.systemNames.size());
        QCOMPARE(after.serifShortName, QStringLiteral("LiberationSerif"));
        QCOMPARE(database->family(QStringLiteral("Liberation Sans")), QStringLiteral("Liberation Sans"));
    }

    // The face look-up answers any thread; threads asking at once, for the
    // same face and for others, while a scan runs, all get the same answers
    // as the GUI thread.
    void facesFromSeveralThreads()
    {
        const QStringList names{QStringLiteral("LiberationSerif"), QStringLiteral("LiberationSans"),
                                QStringLiteral("DejaVuSans"), QStringLiteral("NoSuchFace-Regular")};
        CFontDatabase *database = CFontDatabase::instance();
        QSignalSpy populated(database, &CFontDatabase::fontsPopulated);
        database->refresh();
        constexpr int kThreads = 4;
        std::vector<QStringList> answers(kThreads);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back(QThread::create([&names, &answers, t] {
                for (int i = 0; i < names.size(); ++i) {
                    // Each thread starts at another name: first asks and
                    // cached answers meet.
                    const QString &name = names.at((i + t) % names.size());
                    QString family;
                    QString style;
                    const bool found = CFontDatabase::faceOfPostScriptName(name, family, style);
                    answers[size_t(t)] << QStringLiteral("%1=%2/%3/%4").arg(name, family, style).arg(found);
                }
                answers[size_t(t)].sort();
            }));
            threads.back()->start();
        }
        for (const auto &thread : threads)
            QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 60000);
        for (const auto &thread : threads)
            thread->wait();
        QTRY_COMPARE_WITH_TIMEOUT(populated.count(), 1, 60000);

        QStringList expected;
        for (const QString &name : names) {
            QString family;
            QString style;
            const bool found = CFontDatabase::faceOfPostScriptName(name, family, style);
            expected << QStringLiteral("%1=%2/%3/%4").arg(name, family, style).arg(found);
        }
        expected.sort();
        QVERIFY(expected.contains(QStringLiteral("LiberationSerif=Liberation Serif/Regular/1")));
        QVERIFY(expected.contains(QStringLiteral("NoSuchFace-Regular=//0")));
        for (const QStringList &answer : answers)
            QCOMPARE(answer, expected);
    }

private:
    fonttest::FontConfig m_config;
};

VMC_TEST_CLASS(TestFontDatabase)
#include "tst_fontdatabase.moc"
