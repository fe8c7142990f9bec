/*
 * Exercises the framework's single instance through its free functions: creating it, looking it
 * up, releasing it and creating it again. QtTest runs cleanup() after each case, so a case may end
 * with a live framework and the next one still starts with none. The block engine driver is
 * registered apart from the framework, and the last case checks that it is still there after a
 * framework has come and gone.
 */
#include "FakeCallbacks.h"
#include "TestMain.h"

#include "framework/BlockEngine.h"
#include "framework/IFramework.h"

#include <QtTest>

class FrameworkLifecycleTest : public QObject
{
    Q_OBJECT

private slots:
    // Also runs after cases that have already released the framework, so it leans on a second
    // release being harmless.
    void cleanup() { ReleaseFramework(); }

    void getIsNullBeforeCreate()
    {
        QVERIFY(GetFramework() == nullptr);
    }

    void createIsIdempotent()
    {
        IFramework *first = CreateFramework(0);
        QVERIFY(first != nullptr);
        // A second create hands back the living instance; a new address here would mean two
        // frameworks at once.
        QCOMPARE(CreateFramework(0), first);
        QCOMPARE(GetFramework(), first);
    }

    void releaseMakesGetNullAndIsIdempotent()
    {
        CreateFramework(0);
        ReleaseFramework();
        QVERIFY(GetFramework() == nullptr);
        ReleaseFramework();
        QVERIFY(GetFramework() == nullptr);
    }

    void releaseWithoutCreateDoesNothing()
    {
        ReleaseFramework();
        QVERIFY(GetFramework() == nullptr);
    }

    void recreatedFrameworkStartsFresh()
    {
        IFramework *framework = CreateFramework(0);
        framework->setVersion(QStringLiteral("1.0.0"));
        framework->setGlobalParam(QStringLiteral("warp_state"), QStringLiteral("show"));
        // A local of this case. The new framework must not inherit its address, which would dangle
        // once the case returns.
        fwtest::RecordingNotify sink;
        framework->setNotifySink(&sink);
        ReleaseFramework();

        framework = CreateFramework(0);
        QVERIFY(framework->getStartupSequence().isEmpty());
        QVERIFY(framework->getVersion().isEmpty());
        QVERIFY(framework->getGlobalParam(QStringLiteral("warp_state")).isEmpty());
        QVERIFY(framework->getNotifySink() == nullptr);
    }

    void engineDriverOutlivesTheFramework()
    {
        // Overrides the driver's methods with empty answers just to make a concrete object; the
        // case compares its address and needs nothing from the methods.
        struct NoDriver : IBlockEngineDriver
        {
            QObject *createObjectEngine(CKVRootObject *, QObject *) override { return nullptr; }
            QObject *createPageEngine(IKvPage *) override { return nullptr; }
            void destroyEngine(QObject *) override {}
            void setBelongPage(QObject *, IKvPage *) override {}
            void setBelongDocument(QObject *, IDocument *) override {}
            void parseJsonString(QObject *, const QString &) override {}
            void saveStatus(QObject *) override {}
            void restoreStatus(QObject *) override {}
            void startTrigger(QObject *) override {}
            void process(QObject *) override {}
            void setRunningTrack(QObject *, const QString &, bool &, QVariant &) override {}
            void setRunningBlock(QObject *, const QString &, bool &, QVariant &) override {}
            void resetRunningBlock(QObject *, const QString &) override {}
            bool hasLiveScript(QObject *) override { return false; }
            void stopScripts(QObject *) override {}
            void startAsClone(QObject *) override {}
            void resetClone(QObject *) override {}
            void setObjBeClicked(QObject *, bool) override {}
            void scenceBoundChanged(QObject *) override {}
            QJsonObject generateScratchCode(QObject *) override { return {}; }
            QJsonObject getComment(QObject *) override { return {}; }
            QString getCode(QObject *, const QString &, const QString &) override { return {}; }
        } driver;

        // The engine library registers itself when it loads, possibly before the
        // framework exists, and stays loaded after it is gone.
        RegisterBlockEngineDriver(&driver);
        CreateFramework(0);
        ReleaseFramework();
        QCOMPARE(GetBlockEngineDriver(), static_cast<IBlockEngineDriver *>(&driver));
        // The driver lives on this function's stack and cleanup() releases just the framework, so
        // it has to be unregistered by hand before the case returns.
        RegisterBlockEngineDriver(nullptr);
        QVERIFY(GetBlockEngineDriver() == nullptr);
    }
};

VMC_TEST_CLASS(FrameworkLifecycleTest)
#include "tst_framework_lifecycle.moc"
