// The table of optional functions this build offers.

#include "TestMain.h"

#include "app/SupportFunctionController.h"

#include <QtTest>

// Each row sets the environment variable, asks once and puts the variable back, so no row depends
// on the one before.
class TestSupportFunctions : public QObject
{
    Q_OBJECT

private slots:
    void answerFollowsTheTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("enabled");
        QTest::addColumn<bool>("supported");
        for (const char *name : {"warp", "newFreeWarp", "channel", "thread_render", "alpha_spot_channel",
                                 "control_warp"})
            QTest::newRow(name) << QString::fromLatin1(name) << QByteArray() << false;
        for (const char *name : {"plugin", "gmic", "filter_quick_tune", "anything"})
            QTest::newRow(name) << QString::fromLatin1(name) << QByteArray() << true;
        // A null name is not in the table either, so it counts as offered.
        QTest::newRow("empty name") << QString() << QByteArray() << true;
        // Exact comparison: only because every name outside the table is offered.
        QTest::newRow("Plugin") << QStringLiteral("Plugin") << QByteArray() << true;
        QTest::newRow("Control_warp") << QStringLiteral("Control_warp") << QByteArray() << true;
        // The blank after the comma must not spoil the match: the second entry still has to equal
        // control_warp.
        QTest::newRow("switched on by name") << QStringLiteral("control_warp") << QByteArray("warp, control_warp")
                                             << true;
        // Switching on works name by name; a filled variable does not open the rest of the table.
        QTest::newRow("another switched on") << QStringLiteral("channel") << QByteArray("warp,control_warp")
                                             << false;
    }

    void answerFollowsTheTable()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, enabled);
        QFETCH(bool, supported);
        // The variable belongs to the whole process, so its value is kept for the tests that
        // follow.
        const QByteArray before = qgetenv("VMC_ENABLE_FUNCTIONS");
        if (enabled.isEmpty())
            qunsetenv("VMC_ENABLE_FUNCTIONS");
        else
            qputenv("VMC_ENABLE_FUNCTIONS", enabled);
        // Stored rather than compared at once: a failing QCOMPARE returns from the function and
        // would skip the restoring below.
        const bool answer = CSupportFunctionController::isSupportFunction(name);
        if (before.isEmpty())
            qunsetenv("VMC_ENABLE_FUNCTIONS");
        else
            qputenv("VMC_ENABLE_FUNCTIONS", before);
        QCOMPARE(answer, supported);
    }
};

VMC_TEST_CLASS(TestSupportFunctions)
#include "tst_supportfunctions.moc"
