/*
 * Tests CDialogHost, which opens, shows, hides and closes QML pages in a parent widget, waits for
 * their answers and puts up message boxes. The pages are empty items written once to a temporary
 * folder, and init gives each test a new host over a cleared FakeDialogWindow. The host reports
 * page steps through the window's hooks, and the fake keeps them as strings in the order they
 * came. Waits run a nested event loop, so a test queues the closing step on a timer before it
 * starts to wait.
 */
#include "TestMain.h"
#include "TestFixtures.h"

#include "ui/DialogHost.h"
#include "ui/DialogWindow.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"
#include "util/KVLog.h"

#include <QApplication>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickImageProvider>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

namespace {

const QString kPage = QStringLiteral("Page.qml");
const QString kOther = QStringLiteral("Other.qml");
const QString kMessage = QStringLiteral("KvMessageDialog.qml");
const QString kProgress = QStringLiteral("KvProgressDialog.qml");
const QString kAiPreview = QStringLiteral("KvAIGCPreviewDialog.qml");

// The form in which a page hands its answer to closeDialog; waitDialogResult returns the text
// under modal_result.
QVariantMap answer(const QString &result)
{
    return {{QStringLiteral("modal_result"), result}};
}

// The window side, writing down what the host asked of it.
class FakeDialogWindow : public IDialogWindow
{
public:
    void preparePage(const QString &qmlName, QQuickWidget *view) override
    {
        // A view that already has a source is marked late. The hook has to come before the source
        // is set, so that what the page needs is in place when its QML loads.
        calls << QStringLiteral("prepare ") + qmlName + (view->source().isEmpty() ? QString() : QStringLiteral(" late"));
    }
    void pageShown(const QString &qmlName, const QString &callerData) override
    {
        calls << QStringLiteral("shown ") + qmlName + QLatin1Char(' ') + callerData;
    }
    void pageClosed(const QString &qmlName, bool wasOpen) override
    {
        // The hook is also called for a page that was not open, and the mark keeps the two cases
        // apart in the list.
        calls << QStringLiteral("closed ") + qmlName + (wasOpen ? QString() : QStringLiteral(" (was not open)"));
    }
    void setShortcutsEnabled(bool enabled) override { shortcuts = enabled; }
    bool realTimeAiRunning() override { return false; }
    void doPerspectiveWarp(int mode) override { warps << mode; }

    QStringList calls;
    bool shortcuts = true;
    QList<int> warps;
};

// Polls a flag from its own thread as the file loaders do.
class PollingLoader : public QThread
{
public:
    explicit PollingLoader(const CDialogHost *host)
        : m_host(host)
    {
    }

protected:
    void run() override
    {
        // Runs on the loader's thread while the test changes the flag on the main one. It has no
        // time limit and ends only when the flag goes down.
        while (m_host->isLoadingGoesOn())
            QThread::yieldCurrentThread();
    }

private:
    // Not owned. The host has to outlive the running thread, which keeps calling it.
    const CDialogHost *m_host;
};

} // namespace

class TestDialogHostController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const QString &name : {kPage, kOther, kMessage, kProgress, kAiPreview})
            m_pages.write(name, "import QtQuick 2.12\nItem {}\n");
        m_parent.resize(800, 600);
        // A child widget counts as visible only while its parents are shown, so the visibility
        // checks on pages need a shown parent.
        m_parent.show();
    }

    void init()
    {
        // Clears the calls, the warps and the shortcut state left by the test before. The object
        // is assigned in place and keeps its address, which the new host is given next.
        m_window = FakeDialogWindow();
        m_host = std::make_unique<CDialogHost>(&m_window, &m_parent);
        m_host->setPageRoot(m_pages.path());
    }

    void cleanup()
    {
        // The pages go first, while the host that opened them still exists.
        m_host->destroyPages();
        m_host.reset();
    }

    void pageLifeGoesThroughTheWindowHooks()
    {
        QSignalSpy data(m_host.get(), &CDialogHost::pageDataChanged);
        m_host->showDialog(kPage, QStringLiteral("a=1"), false, 10, 20, 300, 200);
        QQuickWidget *view = m_host->dialogView(kPage);
        QVERIFY(view);
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QCOMPARE(m_host->dialogContainer(kPage)->geometry(), QRect(10, 20, 300, 200));
        // Opening a page that is already up keeps its view and sends only the new caller data. The
        // data goes out with the page name in front: b=2 becomes pageName=Page.qml&b=2.
        m_host->showDialog(kPage, QStringLiteral("b=2"), false, 0, 0, 5, 5);
        QCOMPARE(m_host->dialogView(kPage), view);
        QCOMPARE(data.count(), 2);
        QCOMPARE(data.at(1).at(0).toString(), QStringLiteral("pageName=Page.qml&b=2"));
        m_host->closeDialog(kPage);
        // Closed a second time on purpose: the window is told again, now with wasOpen false, so
        // work done on closing has to look at that argument.
        m_host->closeDialog(kPage);
        // Prepared once, before its source was set; shown twice; closed once while up.
        QCOMPARE(m_window.calls, (QStringList{"prepare Page.qml", "shown Page.qml a=1", "shown Page.qml b=2",
                                              "closed Page.qml", "closed Page.qml (was not open)"}));
        QVERIFY(!m_host->dialogView(kPage));
        QVERIFY(!m_host->hasVisibleDialog());
    }

    // Messages that came before the page was ever opened are listed when it opens.
    void messagesWaitForTheirPage()
    {
        m_pages.write(QStringLiteral("KvMessage.qml"), "import QtQuick 2.12\nItem {}\n");
        // The model does not exist until the page is first opened, so the host has to hold the
        // messages itself until then.
        QVERIFY(!m_host->userMessageModel());
        // The second message has no title and the first no status; both still count as rows.
        m_host->setUserMessages(QJsonArray{QJsonObject{{QStringLiteral("id"), 3}, {QStringLiteral("title"), QStringLiteral("Hi")}},
                                           QJsonObject{{QStringLiteral("id"), 9}, {QStringLiteral("status"), 0}}});
        m_host->showMessageInfo();
        QVERIFY(m_host->dialogView(QStringLiteral("KvMessage.qml")));
        QCOMPARE(m_host->userMessageModel()->rowCount(), 2);
        m_host->setUserMessages(QJsonArray());
        QCOMPARE(m_host->userMessageModel()->rowCount(), 0);
    }

    // The outer wait starts first. After 5 ms the inner page opens and waits inside the outer
    // loop, 10 ms later the outer page is answered, and 10 ms after that the inner one. The inner
    // loop lies on top of the outer one on the stack, so the outer wait can return only after the
    // inner has ended, although its answer came earlier.
    void nestedWaitsEndOnlyWithTheirOwnPage()
    {
        m_host->showDialog(kPage, QString(), true, 0, 0, 100, 100);
        QString inner;
        bool innerEndedEarly = false;
        QTimer::singleShot(5, m_host.get(), [&]() {
            m_host->showDialog(kOther, QString(), true, 0, 0, 100, 100);
            QTimer::singleShot(10, m_host.get(), [&]() {
                m_host->closeDialog(kPage, answer(QStringLiteral("outer")));
                QTimer::singleShot(10, m_host.get(), [&]() {
                    // inner is filled only when its wait returns, so any text here means that
                    // closing the outer page ended the inner wait.
                    innerEndedEarly = !inner.isEmpty();
                    m_host->closeDialog(kOther, answer(QStringLiteral("inner")));
                });
            });
            // Blocks inside this timer callback. The two closing timers still fire, because the
            // wait runs an event loop of its own.
            inner = m_host->waitDialogResult(kOther);
        });
        QCOMPARE(m_host->waitDialogResult(kPage), QStringLiteral("outer"));
        QCOMPARE(inner, QStringLiteral("inner"));
        QVERIFY(!innerEndedEarly);
    }

    // With no page up, nothing could ever end the wait, so it has to come back at once. The empty
    // string stands for no answer.
    void waitsWithoutTheirPageUpEndAtOnce()
    {
        // Never opened.
        QCOMPARE(m_host->waitDialogResult(kPage), QString());
        // Answered before anyone waited: a later wait does not read that answer.
        m_host->showDialog(kPage, QString(), true, 0, 0, 100, 100);
        m_host->closeDialog(kPage, answer(QStringLiteral("confirm")));
        m_host->showDialog(kPage, QString(), true, 0, 0, 100, 100);
        // Closes the second opening without an answer. Were the confirm of the first opening still
        // stored, the wait below would return it.
        QTimer::singleShot(5, m_host.get(), [this]() { m_host->closeDialog(kPage); });
        QCOMPARE(m_host->waitDialogResult(kPage), QString());
        // The progress page once hidden.
        m_host->showProgressDialog(3);
        // The progress page is only hidden by this and its view lives on, so the wait cannot go by
        // whether a view exists.
        m_host->closeDialog(kProgress);
        QCOMPARE(m_host->waitDialogResult(kProgress), QString());
    }

    void closeAllLeavesTheProgressAndAiPages()
    {
        m_host->showDialog(kPage, QString(), false, 0, 0, 100, 100);
        m_host->showDialog(kAiPreview, QString(), false, 0, 0, 100, 100);
        m_host->showProgressDialog(0);
        // An empty name closes all pages but the progress and AI preview pages.
        m_host->closeDialog(QString());
        QVERIFY(!m_host->dialogView(kPage));
        QVERIFY(m_host->dialogView(kAiPreview));
        QVERIFY(m_host->isProgressDialogVisible());
        // Closing the progress page only hides it.
        QQuickWidget *progress = m_host->dialogView(kProgress);
        m_host->closeDialog(kProgress);
        QVERIFY(!m_host->isProgressDialogVisible());
        QVERIFY(!m_host->isProgressShown());
        m_host->showProgressDialog(5);
        // The same view comes back, so the page was kept while hidden and not built again.
        QCOMPARE(m_host->dialogView(kProgress), progress);
        QCOMPARE(m_host->openPages(), (QStringList{kAiPreview, kProgress}));
    }

    // The first box blocks in showMessage, so all else happens in a timer callback that runs in
    // the box's own event loop. The callback asks for a second box, which is refused with cancel,
    // and then ends the first with Escape. The refusal also has to leave a line in the log.
    void secondMessageBoxAnswersCancel()
    {
        vmctest::TempFolder folder;
        // The log has to be open before the refusal, since the test reads the line back from this
        // file.
        initLogFile(folder.file(QStringLiteral("KVLog.txt")));
        int second = -1;
        bool shortcutsOffWhileUp = false;
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [&, timer]() {
            // Null until the first box is up; the timer then simply tries again 10 ms later.
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            // Stopped before anything else, so that no further timeout can run this callback again
            // while the box is still open.
            timer->stop();
            // Read while the first box is up. After it closes, the shortcuts have to be back on.
            shortcutsOffWhileUp = !m_window.shortcuts;
            second = m_host->showMsgBox(QStringLiteral("Again"), QStringLiteral("Delete?"), CKVMsgBox::ButtonYesNo,
                                        CKVMsgBox::IconQuestion);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        timer->start(10);
        QCOMPARE(m_host->showMessage(QStringLiteral("First"), QStringLiteral("Go on?"), QStringLiteral("YESNO"),
                                     QStringLiteral("QUESTION")),
                 int(CKVMsgBox::ResultCancel));
        QCOMPARE(second, int(CKVMsgBox::ResultCancel));
        QVERIFY(shortcutsOffWhileUp);
        QVERIFY(m_window.shortcuts);
        QVERIFY(!m_host->isMessageBoxShowing());
        delete timer;
        // Closed before reading, so that what was written is in the file.
        closeLogFile();
        QVERIFY(vmctest::readBytes(folder.file(QStringLiteral("KVLog.txt")))
                    .contains("message box refused while another is open: Again"));
    }

    void perspectiveAnswer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<int>("warp");
        // warp: the mode handed to the window, -1 for none.
        QTest::newRow("yes confirms kind 2") << 2 << "yes" << true << 3;
        // A yes does not mean the same for both kinds: kind 2 gives mode 3 and kind 1 gives mode
        // 0, the mode that a no gives for kind 2.
        QTest::newRow("yes cancels kind 1") << 1 << "yes" << true << 0;
        QTest::newRow("no cancels") << 2 << "no" << true << 0;
        // Closing without a choice is no decision: the caller must not go on, no warp is asked
        // for, and the pending one stays pending.
        QTest::newRow("closed unanswered") << 2 << "cancel" << false << -1;
    }

    void perspectiveAnswer()
    {
        QFETCH(int, kind);
        QFETCH(QString, answer);
        QFETCH(bool, goesOn);
        QFETCH(int, warp);
        m_host->setPendingPerspectiveWarp(kind);
        // Queued before the question is asked, because askApplyPerspective returns only once it
        // has been answered.
        QTimer::singleShot(5, m_host.get(), [&]() {
            // As the page's buttons do: close, then answer.
            m_host->closeDialog(kMessage);
            // The close before this carries no answer, so the question must not settle on cancel
            // before this call arrives.
            m_host->messageboxDoModal(answer);
        });
        QCOMPARE(m_host->askApplyPerspective(), goesOn);
        // For -1 the list has to be empty, so a call with any mode at all fails the row.
        QCOMPARE(m_window.warps, warp < 0 ? QList<int>() : QList<int>{warp});
        QCOMPARE(m_host->hasPendingPerspectiveWarp(), !goesOn);
    }

    void cancelStopsALoaderPollingFromItsThread()
    {
        // Raised before the thread starts; otherwise run would find it down and end at once, and
        // the test would show nothing.
        m_host->setLoadingGoesOn(true);
        m_host->showProgressDialog(0);
        PollingLoader loader(m_host.get());
        loader.start();
        m_host->cancelProgressDialog();
        // The limit turns a loader that never sees the flag go down into a failed check instead of
        // an endless wait.
        QVERIFY(loader.wait(5000));
        // The page stays until the loader reports its end.
        QVERIFY(m_host->isProgressDialogVisible());
    }

    // The GIF export's Cancel: the page closes, then the export is told to stop;
    // nothing explains that it cannot.
    void gifExportCancelStopsTheExport()
    {
        int cancelled = 0;
        // With a cancel function set, cancelling calls it once and closes the page right away. In
        // the loader test, which sets none, the page stays up.
        m_host->setProgressCancel([&cancelled] { ++cancelled; });
        m_host->showProgressDialog(5);
        m_host->cancelProgressDialog();
        QCOMPARE(cancelled, 1);
        QVERIFY(!m_host->isProgressDialogVisible());
        QVERIFY(!m_host->openPages().contains(kMessage));
    }

    void polledProgressKeepsItsCancel()
    {
        m_host->showProgressDialog(4);
        // Polling takes the place of a blocking wait here: the answer is kept when the page closes
        // and read by a later call. Until then the result is empty.
        m_host->pollProgressResults();
        QCOMPARE(m_host->pollProgressDialogResult(), QString());
        m_host->closeDialog(kProgress, answer(QStringLiteral("cancel")));
        QCOMPARE(m_host->pollProgressDialogResult(), QStringLiteral("cancel"));
    }

    void cancelLoadImageEndsOnlyAPendingScaling()
    {
        int cancelled = 0;
        m_host->addPendingScaling(QStringLiteral("a"), [&cancelled]() { ++cancelled; });
        m_host->addPendingScaling(QStringLiteral("done"), [&cancelled]() { ++cancelled; });
        // Once removed, a scaling counts as finished, and cancelling it later must not call its
        // function.
        m_host->removePendingScaling(QStringLiteral("done"));

        m_host->cancelLoadImage(QStringLiteral("b"));
        m_host->cancelLoadImage(QStringLiteral("done"));
        QCOMPARE(cancelled, 0);
        m_host->cancelLoadImage(QStringLiteral("a"));
        QCOMPARE(cancelled, 1);
        // The first cancel took the entry out, so a repeat finds nothing and the count stays at 1.
        m_host->cancelLoadImage(QStringLiteral("a"));
        QCOMPARE(cancelled, 1);
    }

    void savePromptCountsAsVisibleDialog()
    {
        QVERIFY(!m_host->hasVisibleDialog());
        // The save prompt is not one of the host's pages, so this flag alone has to make it count
        // as a visible dialog.
        m_host->setSavePromptShowing(true);
        QVERIFY(m_host->hasVisibleDialog());
        m_host->setSavePromptShowing(false);
        QVERIFY(!m_host->hasVisibleDialog());
    }

    void pageProvidersGoWithTheirPage()
    {
        // Lives on the stack, so the host may keep the pointer but must not delete it.
        QQuickImageProvider provider(QQmlImageProviderBase::Image);
        m_host->showDialog(kPage, QString(), false, 0, 0, 100, 100);
        m_host->keepImageProvider(kPage, QStringLiteral("Preview"), &provider);
        // Closing some other page, here one that was never opened, must not drop this page's
        // provider.
        m_host->closeDialog(kOther);
        QCOMPARE(m_host->imageProvider(QStringLiteral("Preview")), &provider);
        m_host->closeDialog(kPage);
        QVERIFY(!m_host->imageProvider(QStringLiteral("Preview")));
    }

    // Only the open pages go up, keeping their order, the last one with the
    // focus; the parent's other children (a page view in its frame, a canvas
    // over it) and a hidden page stay where they were.
    void raisingPagesLeavesTheOtherChildrenInPlace()
    {
        // These extra children live on the stack. Their destructors take them out of m_parent at
        // the end of the test, so the next test does not meet them.
        QFrame frame(&m_parent);
        QQuickWidget frameView(&frame);
        frame.show();
        QWidget canvas(&m_parent);
        canvas.show();
        m_host->showDialog(kPage, QString(), false, 0, 0, 100, 100);
        m_host->showDialog(kOther, QString(), false, 0, 0, 100, 100);
        m_host->showDialog(kProgress, QString(), false, 0, 0, 100, 100);
        QWidget *page = m_host->dialogContainer(kPage);
        QWidget *other = m_host->dialogContainer(kOther);
        QWidget *hidden = m_host->dialogContainer(kProgress);
        QVERIFY(page && other && hidden);
        // A hidden container is still a child of the parent, so raising has to go by visibility
        // and not just by the list of pages.
        hidden->hide();
        frame.raise();
        // The canvas now lies over the frame and both over the pages, so the pages can only end up
        // on top by being raised.
        canvas.raise();

        m_host->raiseVisibleDialogs();
        // QWidget::raise moves a child to the end of its parent's list, so the list reads as the
        // stacking order, lowest first. Expected here: hidden page, frame, canvas, Page.qml,
        // Other.qml.
        const QObjectList order = m_parent.children();
        QVERIFY(order.indexOf(hidden) < order.indexOf(&frame));
        QVERIFY(order.indexOf(&frame) < order.indexOf(&canvas));
        QVERIFY(order.indexOf(&canvas) < order.indexOf(page));
        QVERIFY(order.indexOf(page) < order.indexOf(other));
        QCOMPARE(order.indexOf(other), order.size() - 1);
        // focusWidget gives the child that last asked for the focus, even when the window is not
        // the active one.
        QCOMPARE(m_parent.focusWidget(), m_host->dialogView(kOther));
    }

private:
    vmctest::TempFolder m_pages;
    QWidget m_parent;
    FakeDialogWindow m_window;
    // Declared after the window and the parent whose addresses it holds, so it would also be
    // destroyed before them.
    std::unique_ptr<CDialogHost> m_host;
};

VMC_TEST_CLASS(TestDialogHostController)
#include "tst_dialoghost.moc"
