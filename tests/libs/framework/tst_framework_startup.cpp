/*
 * Drives the framework through its startup calls and checks what it remembers: the values, the
 * callbacks and the order of the calls. Each test gets its framework from CreateFramework() and
 * cleanup() releases it, so recorded state must not carry over. Two plain functions stand in for
 * the application's path and value lookups, with answers that are easy to tell apart.
 */
#include "FakeCallbacks.h"
#include "TestMain.h"

#include "framework/IFramework.h"

#include <QtTest>

namespace {

QString pathCallback(unsigned kind)
{
    // Kind 100 gives a fixed URL, while another number ends up in the path, so 2 becomes
    // "/data/2".
    return kind == 100 ? QStringLiteral("file:///skin/common/") : QStringLiteral("/data/%1").arg(kind);
}

QVariant valueCallback(const QString &key)
{
    return key == QLatin1String("auto_save") ? QVariant(QStringLiteral("y")) : QVariant(QStringLiteral("n"));
}

} // namespace

// The entry point configures the framework once, in a fixed order, and relies
// on no result; the framework keeps what it was given and the order it came in.
class FrameworkStartupTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, even one that a failed check left early. The
    // later tests rely on it, as they expect an empty call record and no callbacks at their start.
    void cleanup() { ReleaseFramework(); }

    void recordsTheStartupCallsInOrder()
    {
        fwtest::RecordingCallback factory;
        IFramework *fw = CreateFramework(0);
        fw->setVersion(QStringLiteral("1.0.0"));
        fw->setDesktopSize(1920, 1040);
        fw->setStartupIntOption(16);
        fw->setObjectCallback(&factory);
        fw->setPathCallback(&pathCallback);
        fw->setValueCallback(&valueCallback);
        fw->setScale(1.875f, 1.35f);
        fw->setHeightScale(1.35f);
        fw->setStartupRealOption(10.0);
        fw->setDefaultFont(QStringLiteral("DejaVu Sans"), 20);
        // Two setters follow start(), so recording has to go on after it.
        QVERIFY(fw->start(true, true));
        fw->setStartupFlagOption(true);
        fw->setPhysicalDpi(96.0, 96.5);

        const QStringList expected = {
            QStringLiteral("setVersion"),          QStringLiteral("setDesktopSize"),
            QStringLiteral("setStartupIntOption"), QStringLiteral("setObjectCallback"),
            QStringLiteral("setPathCallback"),     QStringLiteral("setValueCallback"),
            QStringLiteral("setScale"),            QStringLiteral("setHeightScale"),
            QStringLiteral("setStartupRealOption"), QStringLiteral("setDefaultFont"),
            QStringLiteral("start"),               QStringLiteral("setStartupFlagOption"),
            QStringLiteral("setPhysicalDpi")};
        QCOMPARE(fw->getStartupSequence(), expected);

        QCOMPARE(fw->getVersion(), QStringLiteral("1.0.0"));
        QCOMPARE(fw->getDesktopSize(), QSize(1920, 1040));
        QCOMPARE(fw->startupIntOption(), 16);
        // The cast compares the address as the interface pointer, the type in which the framework
        // was given it.
        QCOMPARE(fw->getObjectCallback(), static_cast<IKvCallback *>(&factory));
        QCOMPARE(fw->getScale(), 1.875f);
        QCOMPARE(fw->getHeightScale(), 1.35f);
        QCOMPARE(fw->startupRealOption(), 10.0);
        // The family name is not compared with the one requested; only the two getters below must
        // agree on it.
        QString family;
        int pointSize = 0;
        fw->getDefaultTextFont(family, pointSize);
        QCOMPARE(pointSize, 20);
        QCOMPARE(fw->getDefaultFont().pointSize(), 20);
        QCOMPARE(fw->getUiFontFamily(), fw->getDefaultFont().family());
        QVERIFY(fw->startupFlagOption());
        QCOMPARE(fw->getPhysicalDpi(), QPointF(96.0, 96.5));
        QCOMPARE(fw->getOperationCode(), int(OP_SELECT));
        // Startup may store the factory but must not call it, not even from start().
        QVERIFY(factory.log.calls().isEmpty());
    }

    void recordsTheOrderActuallyUsed()
    {
        IFramework *fw = CreateFramework(0);
        // The call that came last in the test above comes first here, so a fixed list of names
        // could not pass.
        fw->setPhysicalDpi(72, 72);
        fw->start(false, false);
        fw->setVersion(QStringLiteral("2"));
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(fw->getStartupSequence(),
                 (QStringList{QStringLiteral("setPhysicalDpi"), QStringLiteral("start"),
                              QStringLiteral("setVersion")}));
    }

    void pathAndValueCallbacksAnswerThroughTheFramework()
    {
        IFramework *fw = CreateFramework(0);
        // Without a path callback the lookup yields an empty string.
        QVERIFY(fw->getResourcePath(100).isEmpty());
        QVERIFY(fw->getValueCallback() == nullptr);

        fw->setPathCallback(&pathCallback);
        fw->setValueCallback(&valueCallback);
        QCOMPARE(fw->getResourcePath(100), QStringLiteral("file:///skin/common/"));
        QCOMPARE(fw->getResourcePath(2), QStringLiteral("/data/2"));
        // The framework hands back the function itself and the caller invokes it, whereas paths
        // are looked up through getResourcePath().
        QCOMPARE(fw->getValueCallback()(QStringLiteral("auto_save")).toString(), QStringLiteral("y"));
        QCOMPARE(fw->getValueCallback()(QStringLiteral("auto_select")).toString(), QStringLiteral("n"));
        QVERIFY(fw->getPathCallback() == &pathCallback);

        // Setting null removes the callback and restores the empty answer.
        fw->setPathCallback(nullptr);
        QVERIFY(fw->getResourcePath(100).isEmpty());
    }
};

VMC_TEST_CLASS(FrameworkStartupTest)
#include "tst_framework_startup.moc"
