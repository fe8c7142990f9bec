#include "TestMain.h"
#include "tst_settingfixture.h"

#include "app/StartupController.h"
#include "app/StartupHost.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The window as the start-up actions see it: every request is logged; the
// services' seams lower the wait flag as the window's do.
class FakeStartupHost : public IStartupHost
{
public:
    IFramework *framework() const override { return nullptr; }
    void raiseWindow() override { calls << QStringLiteral("raise"); }
    bool askYesNo(const QString &, const QString &) override
    {
        calls << QStringLiteral("ask");
        return answerYes;
    }
    void showQmlMessage(const QString &, const QString &text, const QString &, bool) override { messages << text; }
    void closeDialog(const QString &qmlName) override { calls << QStringLiteral("close(%1)").arg(qmlName); }
    bool hearsOpenRequests() const override { return heard; }
    void requestOpen(const QString &path) override { calls << QStringLiteral("request(%1)").arg(path); }
    void selectSelectTool() override {}
    bool openForAction(const QString &path) override
    {
        calls << QStringLiteral("open(%1)").arg(path);
        return true;
    }
    void startOnlineCutout() override
    {
        calls << QStringLiteral("cutout");
        if (refreshFirst)
            refreshDuringWait();
        // The result handler lowers the flag; an unanswered request does not.
        if (answers)
            answerLater();
    }
    void startSuperResolution() override
    {
        calls << QStringLiteral("superResolution");
        if (refreshFirst)
            refreshDuringWait();
        if (answers)
            answerLater();
    }
    int mainPageIndex() const override { return 1; }
    void switchToHomePage() override { calls << QStringLiteral("home"); }
    QString curDirectory() const override { return folder; }
    void setCurDirectory(const QString &f) override { folder = f; }
    void openBatchPage(const QString &function) override
    {
        calls << QStringLiteral("batch(%1)").arg(function);
        if (refreshFirst) {
            // An online answer of an earlier action must not end this wait.
            controller->endWaitFor(CStartupController::WaitFor::OnlineAnswer);
            waitingAfterOther = controller->isProcessArgumentWait();
        }
        // The batch page's folder list, refreshed, lowers the wait flag.
        controller->endWaitFor(CStartupController::WaitFor::PhotoList);
    }
    bool changeBatchTypeQuietly(const QString &) override { return true; }
    QString batchFileFormat() const override { return QStringLiteral("all_supported"); }
    void notifyFolderChanged(const QString &f, bool, const QString &) override
    {
        calls << QStringLiteral("folder(%1)").arg(f);
    }
    CObjectListModel *photoList() const override { return const_cast<CObjectListModel *>(&photos); }
    void setBatchImageIndex(int index) override { batchIndex = index; }

    // A folder scan finishing while an online action waits: the wait goes on.
    void refreshDuringWait()
    {
        controller->endWaitFor(CStartupController::WaitFor::PhotoList);
        waitingAfterOther = controller->isProcessArgumentWait();
    }
    // The service answers from the event loop the action spins.
    void answerLater()
    {
        QTimer::singleShot(0, controller, [c = controller] {
            c->endWaitFor(CStartupController::WaitFor::OnlineAnswer);
        });
    }

    CStartupController *controller = nullptr;
    bool refreshFirst = false;
    bool waitingAfterOther = false;
    bool answerYes = true;
    bool answers = true;
    bool heard = true;
    QString folder;
    int batchIndex = -2;
    CObjectListModel photos;
    QStringList calls;
    QStringList messages;
};

} // namespace

class TestStartupController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<settingtest::StoreFixture>();
        m_store->store();
        CKVAppSetting::GetInstance()->setShowStartUp(QStringLiteral("n"));
    }

    void init()
    {
        m_host = std::make_unique<FakeStartupHost>();
        m_controller = std::make_unique<CStartupController>(m_host.get());
        m_host->controller = m_controller.get();
    }

    void cleanup()
    {
        m_controller.reset();
        m_host.reset();
    }

    // Each row: the arguments, whether the user agrees and whether the open
    // road listens; what the controller asked of the window and the messages
    // the user saw (only their number: the texts are the translator's).
    void argumentsRunActionsOrOpenFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("heard");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("messages");

        QTest::newRow("files") << QStringList{"/p/a.png", "/p/notes.txt", "/p/b.jpg"} << true << true
                               << QStringList{"request(/p/a.png)", "request(/p/b.jpg)"} << 0;
        QTest::newRow("files nobody opens") << QStringList{"/p/a.png"} << true << false
                                            << QStringList{"request(/p/a.png)"} << 1;
        QTest::newRow("online action declined") << QStringList{"BuckleFigure", "/p/a.png"} << false << true
                                                << QStringList{"raise", "ask"} << 0;
        QTest::newRow("online cut-out")
            << QStringList{"BuckleFigure", "/p/a.png", "/p/b.pdf"} << true << true
            << QStringList{"raise", "ask", "close()", "open(/p/a.png)", "cutout"} << 0;
        QTest::newRow("super resolution") << QStringList{"SuperResolution", "/p/a.png"} << true << true
                                          << QStringList{"raise", "ask", "close()", "open(/p/a.png)",
                                                         "superResolution"}
                                          << 0;
        QTest::newRow("batch without a path") << QStringList{"BatchProcess"} << true << true << QStringList{} << 0;
        QTest::newRow("batch") << QStringList{"BatchProcess", "/p/q/a.png"} << true << true
                               << QStringList{"raise", "close()", "home", "batch(rename)", "folder(/p/q)"} << 0;
    }

    void argumentsRunActionsOrOpenFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, yes);
        QFETCH(bool, heard);
        QFETCH(QStringList, calls);
        QFETCH(int, messages);

        m_host->answerYes = yes;
        m_host->heard = heard;
        m_controller->processArgument(arguments);
        QCOMPARE(m_host->calls, calls);
        QCOMPARE(m_host->messages.size(), messages);
        // No action leaves the wait flag up.
        QVERIFY(!m_controller->isProcessArgumentWait());
    }

    // A request that is never answered ends at the wait limit, with a message.
    void unansweredActionEndsAtTheLimit()
    {
        m_host->answers = false;
        m_controller->setWaitLimit(50);
        m_controller->processArgument({QStringLiteral("BuckleFigure"), QStringLiteral("/p/a.png")});
        QVERIFY(!m_controller->isProcessArgumentWait());
        QCOMPARE(m_host->messages.size(), 1);
    }

    // Each wait ends by its own reason only: a photo list refreshed during an
    // online action, or an online answer during the batch action, leaves the
    // wait up until its own answer comes.
    void waitsEndByTheirOwnReason_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("cut-out") << "BuckleFigure";
        QTest::newRow("super resolution") << "SuperResolution";
        QTest::newRow("batch") << "BatchProcess";
    }

    void waitsEndByTheirOwnReason()
    {
        QFETCH(QString, action);
        m_host->refreshFirst = true;
        m_controller->setWaitLimit(60000);
        QVERIFY(m_controller->processArgumentAction({action, QStringLiteral("/p/a.png")}));
        QVERIFY(m_host->waitingAfterOther);
        QVERIFY(!m_controller->isProcessArgumentWait());
        QVERIFY(m_host->messages.isEmpty());
    }

    void batchSelectsTheNamedPictures()
    {
        m_host->photos.initRoles(QStringLiteral("image_url,selected_flag,sortId"));
        for (const char *url : {"/p/a.png", "/p/b.png", "/p/c.png"})
            m_host->photos.append(QVariantMap{{QStringLiteral("image_url"), QString::fromLatin1(url)}});
        QSignalSpy total(m_controller.get(), &CStartupController::notifyUpdateTotalSelected);
        QSignalSpy index(m_controller.get(), &CStartupController::notifySelectedImageIndex);

        m_controller->processArgument({QStringLiteral("BatchProcess"), QStringLiteral("/p/c.png"),
                                       QStringLiteral("/p/a.png")});
        QCOMPARE(m_controller->batchSelectedImages(), (QStringList{"/p/a.png", "/p/c.png"}));
        QCOMPARE(m_controller->batchSelectedCount(), 2);
        QCOMPARE(m_host->photos.get(0, QStringLiteral("sortId")).toInt(), 1);
        QCOMPARE(m_host->photos.get(2, QStringLiteral("sortId")).toInt(), 2);
        QVERIFY(!m_host->photos.get(1, QStringLiteral("selected_flag")).toBool());
        QCOMPARE(m_host->batchIndex, 1);
        QCOMPARE(total.takeFirst().at(0).toInt(), 2);
        QCOMPARE(index.takeFirst(), (QList<QVariant>{1, 2}));

        m_controller->batchProcessImageClear();
        QVERIFY(m_controller->batchSelectedImages().isEmpty());
        QCOMPARE(m_controller->batchSelectedCount(), 0);
    }

    // A later start hands over absolute paths only; the window comes up once.
    void receivedFilesKeepAbsolutePaths()
    {
        m_controller->openReceivedFiles({QStringLiteral("relative.png"), QStringLiteral("BatchProcess")});
        QVERIFY(m_host->calls.isEmpty());
        m_controller->openReceivedFiles({QStringLiteral("relative.png"), QStringLiteral("/p/a.png")});
        QCOMPARE(m_host->calls, (QStringList{"request(/p/a.png)", "raise"}));
    }

    // Only an action may raise the wait flag; the window may only lower it.
    void waitFlagIsOnlyLowered()
    {
        m_controller->setProcessArgumentWait(true);
        QVERIFY(!m_controller->isProcessArgumentWait());
        m_controller->waitProcessArgument();
        QVERIFY(!m_controller->isStartupComplete());
        m_controller->setStartupComplete(true);
        QVERIFY(m_controller->isStartupComplete());
    }

private:
    std::unique_ptr<settingtest::StoreFixture> m_store;
    std::unique_ptr<FakeStartupHost> m_host;
    std::unique_ptr<CStartupController> m_controller;
};

VMC_TEST_CLASS(TestStartupController)
#include "tst_startupcontroller.moc"
