/*
 * Runs the real-time controller with recording hosts in place of the windows, and in two tests
 * with a fake server behind it. A generation starts as a canvas change or a button click, becomes
 * a scheduler task, leaves through the signals of CAIGCController to CNetworkUtility, and the
 * reply comes back the same way to the controller, the history and the panel. Other tests skip the
 * network and call the reply or task slots directly. Painting state, seed and large-window label
 * belong to the documents, so the tests switch between two of them.
 */
#include "AiFixture.h"
#include "FakeBackend.h"
#include "RealTimeFixture.h"
#include "TestMain.h"

#include "ai/AIGCController.h"
#include "ai/AILivePreview.h"
#include "ai/AITaskScheduler.h"
#include "ai/AITaskSchedulerSetting.h"
#include "ai/RealTimeAIGenerate.h"
#include "ai/ZoRTAIController.h"
#include "net/http/HttpItem.h"
#include "net/http/NetworkUtility.h"
#include "net/http/ServerUrlTable.h"
#include "ui/ObjectListModel.h"

#include <QBuffer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using vmctest::FakeAnswer;

namespace {

// Gives a one-coloured JPEG of the wanted size as a data URL, the form in which the fake answers
// carry pictures. The size is what lets a test recognise the picture again after it went through
// the controller.
QString jpegDataUrl(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into the byte array in memory; it has to be open for writing before the
    // picture is saved to it.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

} // namespace

// The real-time AI controller: start and stop, the road of one generation
// through the scheduler and the fake back end, reply codes, the documents'
// own real-time state, the task parameters and the start-up pop-up.
class TestRTAIController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<aitest::AiFixture>();
        m_host = std::make_unique<aitest::RecordingRealTimeHost>();
        m_ai = std::make_unique<CAIGCController>();
        m_rt = std::make_unique<CZoRTAIController>();
        m_rt->setHost(&m_fixture->host);
        // The controller gets plain pointers to the host and to the AI controller, which this
        // class owns, so both have to outlive it.
        m_rt->setRealTimeHost(m_host.get());
        m_rt->setAIGCController(m_ai.get());
        m_rt->getAITaskScheduler()->setSecondLength(10);
        // With a logged-on user start() goes straight to painting; the login test takes this back
        // first.
        CKVAppSetting::GetInstance()->setUserLogon(true);
        m_document = m_fixture->openDocument(400, 300);
    }

    void cleanup()
    {
        // The order matters: the controller goes before the objects it points to, and the network
        // layer before the server it talks to.
        m_rt.reset();
        m_network.reset();
        m_server.reset();
        m_ai.reset();
        m_host.reset();
        // This setting is shared by all requests and connectBackEnd lowers it, so it is put back
        // to 1000 for whatever runs next in the process.
        CHttpItem::setSecondLength(1000);
        // Either pointer may be null: m_second is filled only by the tests that need another
        // document.
        for (IDocument *document : {m_document, m_second})
            if (document)
                GetFramework()->closeDocument(document);
        m_document = m_second = nullptr;
        m_fixture.reset();
    }

    // A cancelled login leaves real-time painting stopped, with no window.
    void startWithTheLoginCancelled()
    {
        CKVAppSetting::GetInstance()->setUserLogon(false);
        // The host answers a dialog by its file name, so this entry plays the user who cancels.
        m_host->results.insert(QStringLiteral("KvLoginDlg.qml"), QStringLiteral("cancel"));
        QSignalSpy status(m_rt.get(), &CZoRTAIController::sigRTAIStatusChanged);
        m_rt->start();
        // The recorded text joins file name, arguments, mode and geometry: the login is modal and
        // covers the whole 1920 x 1080 area.
        QCOMPARE(m_host->shown, QStringList{QStringLiteral("KvLoginDlg.qml|Wait=YES|modal|0,0,1920x1080")});
        QVERIFY(!m_rt->isRTAIStarted());
        QVERIFY(!m_rt->panel());
        QVERIFY(!m_rt->livePreview());
        // No status signal may come, since painting never started and so nothing changed.
        QCOMPARE(status.count(), 0);
        QVERIFY(m_host->alerts.isEmpty());
        // Confirmed, it starts.
        m_host->results.insert(QStringLiteral("KvLoginDlg.qml"), QStringLiteral("confirm"));
        // The new entry replaced "cancel" under the same key, and the same call now goes through
        // the login into painting.
        m_rt->start();
        QVERIFY(m_rt->isRTAIStarted());
    }

    // A second start keeps the panel, puts it back and clears its prompt.
    void startTwice()
    {
        m_rt->start();
        QVERIFY(m_rt->isRTAIStarted());
        // The running state is also written to the document, where a later switch between
        // documents finds it.
        QVERIFY(m_document->getProperty("AigcState").toBool());
        CRealTimeAIGenerate *panel = m_rt->panel();
        // isVisibleTo asks whether the panel would show if the main window did, so the check does
        // not depend on that window being on the screen.
        QVERIFY(panel && panel->isVisibleTo(&m_host->mainWindow));
        QVERIFY(m_rt->livePreview());
        // 300 x 360 units at y 72, 435 units from the right edge.
        const double rx = CKVAppSetting::GetInstance()->getObjectWidthRatio();
        const double ry = CKVAppSetting::GetInstance()->getObjectHeightRatio();
        // With both ratios at 1 this gives 1185,72,300x360, as 1920 - 300 - 435 = 1185. The width
        // is cut to a whole number before it is subtracted, and a different rounding could miss
        // the position by one.
        const QString preview = QStringLiteral("KvAIGCPreviewDialog.qml||modeless|%1,%2,%3x%4")
                                    .arg(int(1920 - int(300 * rx) - 435 * rx))
                                    .arg(int(72 * ry))
                                    .arg(int(300 * rx))
                                    .arg(int(360 * ry));
        QCOMPARE(m_host->shown.last(), preview);
        panel->promptBox()->setPlainText(QStringLiteral("a red boat"));
        QCOMPARE(m_rt->getAIGCPrompt(), QStringLiteral("a red boat"));
        // Moves the panel away, so that the position check below proves that the second start put
        // it back.
        panel->move(0, 0);
        m_rt->start();
        QCOMPARE(m_rt->panel(), panel);
        QVERIFY(panel->promptBox()->toPlainText().isEmpty());
        // Centred from side to side, with its top 110 scaled units above the lower edge: 970 at a
        // ratio of 1.
        QCOMPARE(panel->pos(), QPoint((1920 - panel->width()) / 2, int(1080 - 110 * ry)));
        // The preview is requested again by the second start, with the very same arguments.
        QCOMPARE(m_host->shown.count(preview), 2);
        m_rt->stop();
        QVERIFY(!m_rt->panel());
        QVERIFY(!m_document->getProperty("AigcState").toBool());
        QVERIFY(m_host->closed.contains(QStringLiteral("KvAIGCPreviewDialog.qml")));
    }

    // A canvas change in automatic mode becomes a task on the next tick, which
    // the fake back end answers; the result lands in the history, the panel
    // and the preview dialogs hear of it, and the live preview shows it.
    void canvasChangeThroughTheBackEnd()
    {
        // Has to come before the first task, because the controller sends only through a relay
        // that has a listener.
        connectBackEnd();
        m_server->answer("/api/v3/tool/aigc/sd/imggetimgbyturbo",
                         FakeAnswer::envelope(0, QJsonObject{{"image", jpegDataUrl(320, 240)}, {"seed", 77}}));
        // Puts something on the page, so that there is a picture to send.
        aitest::AiFixture::addPicture(m_document->getCurrentPage(), 200, 100, Qt::yellow);
        CAITaskScheduler *scheduler = m_rt->getAITaskScheduler();
        scheduler->getTaskSchedulerSetting()->setSchedulerMode(CAITaskSchedulerSetting::Auto);
        QSignalSpy finished(m_rt.get(), &CZoRTAIController::notifyResultImageFinished);
        m_rt->start();
        // Follows start() directly, before the test waits in the event loop, so the first request
        // is expected to carry this prompt already.
        m_rt->setAIGCPrompt(QStringLiteral("a castle"));
        QVERIFY(finished.wait(20000));
        const QList<vmctest::FakeRequest> sent = m_server->requestsFor("/api/v3/tool/aigc/sd/imggetimgbyturbo");
        // One change must lead to one request, not to one for each tick that passes during the
        // wait.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QString::fromUtf8(sent.first().part("prompt")->body), QStringLiteral("a castle"));
        // Polled, because the history entry need not be there yet when the finished signal
        // arrives.
        QTRY_COMPARE_WITH_TIMEOUT(m_rt->getTaskHistoryList()->length(), 1, 5000);
        const QString result = CAITaskScheduler::bestImagePath(m_rt->getTaskHistoryList()->get(0));
        // The size 320 x 240 is that of the picture in the answer and not of the 400 x 300 page,
        // so the file holds the server's result.
        QCOMPARE(QImage(result).size(), QSize(320, 240));
        m_rt->showAILivePreview(result);
        CAILivePreviewImage *window = m_rt->livePreview()->imageWindow();
        QVERIFY(window);
        QCOMPARE(window->imagePath(), result);
        QVERIFY(m_rt->livePreview()->overlay()->isVisibleTo(&m_host->mainWindow));
        window->onButtonClose();
        // Polled as well, since the window may still exist when its close handler returns.
        QTRY_VERIFY(!CAILivePreviewImage::existing());
        m_rt->stop();
    }

    // Manual mode: the panel's button adds the task; the by-PC reply ends the wait.
    void manualGenerateButton()
    {
        connectBackEnd();
        // This reply names its picture "resultimg", where the turbo reply uses "image"; the
        // controller has to read both forms.
        m_server->answer("/api/v3/tool/aigc/sd/imggetimgpc",
                         FakeAnswer::envelope(0, QJsonObject{{"resultimg", jpegDataUrl(200, 150)}}));
        m_rt->getAITaskScheduler()->getTaskSchedulerSetting()->setSchedulerMode(CAITaskSchedulerSetting::Manual);
        m_rt->start();
        CRealTimeAIGenerate *panel = m_rt->panel();
        // The text goes in through the panel itself, as a user would type it.
        panel->promptBox()->setPlainText(QStringLiteral("a tree"));
        QSignalSpy finished(m_rt.get(), &CZoRTAIController::notifyResultImageFinished);
        panel->generateButton()->click();
        // Checked right after the click: the waiting state is set at once, before any reply can
        // arrive.
        QVERIFY(panel->isGenerating());
        // The disabled button keeps a second click from adding another task during the wait.
        QVERIFY(!panel->generateButton()->isEnabled());
        QVERIFY(finished.wait(20000));
        QVERIFY(!panel->isGenerating());
        QVERIFY(panel->generateButton()->isEnabled());
        // The label must be back too, or the panel would still look busy after the result.
        QCOMPARE(panel->generateButton()->text(), QStringLiteral("Generate"));
        m_rt->stop();
    }

    // Code 12 stops painting without a message; another failure is shown.
    void replyCodes()
    {
        m_rt->start();
        // The reply slots are called directly, so no server is needed to produce an error code.
        m_rt->onReplyAIGCImgGenerateImgByTurbo(5, QVariantMap{{"message", "The painter is busy"}});
        QVERIFY(m_rt->isRTAIStarted());
        QCOMPARE(m_host->alerts, QStringList{QStringLiteral("Message|The painter is busy")});
        // Created after the start, so that it counts only the stop caused by the next reply.
        QSignalSpy status(m_rt.get(), &CZoRTAIController::sigRTAIStatusChanged);
        m_rt->onReplyAIGCImgGenerateImgByPC(12, QVariantMap{{"message", "token has expired"}});
        QVERIFY(!m_rt->isRTAIStarted());
        QCOMPARE(status.count(), 1);
        // Still the one alert from code 5: the text that came with code 12 must not be shown.
        QCOMPARE(m_host->alerts.size(), 1);
        QVERIFY(!m_rt->panel());
    }

    // Large-image and other request types are not sent from here.
    void processTaskTypes()
    {
        QSignalSpy pc(m_ai.get(), &CAIGCController::requestAIGCImgGenerateImgByPC);
        QSignalSpy turbo(m_ai.get(), &CAIGCController::requestAIGCImgGenerateImgByTurbo);
        // The controller sends only through a listened-to relay.
        connect(m_ai.get(), &CAIGCController::requestAIGCImgGenerateImgByPC, this, [] {});
        // An empty listener is enough to open this relay. Without it a count of zero for the types
        // below would prove nothing.
        connect(m_ai.get(), &CAIGCController::requestAIGCImgGenerateImgByTurbo, this, [] {});
        for (int type : {2, 3, 7})
            m_rt->onNotifyProcessTask(type, QVariantMap{{"prompt", "x"}});
        QCOMPARE(pc.count() + turbo.count(), 0);
        // Type 0 goes out by PC and type 1 by turbo, the same numbers that addTask takes.
        m_rt->onNotifyProcessTask(0, QVariantMap{{"prompt", "x"}});
        m_rt->onNotifyProcessTask(1, QVariantMap{{"prompt", "x"}});
        QCOMPARE(pc.count(), 1);
        QCOMPARE(turbo.count(), 1);
    }

    // Each document keeps its real-time state, seed and large-window label.
    void documentsKeepTheirState()
    {
        m_rt->start();
        m_rt->setSeedId(QStringLiteral("seed-a"));
        m_rt->setUseSeedKeyStatus(true);
        m_rt->setDocumentLargeWindowLabel(true);
        // The seed is kept as a property of the document, which is how it can return after a
        // switch.
        QCOMPARE(m_document->getProperty("docSeedId").toString(), QStringLiteral("seed-a"));
        // A switch to a document that is not painting stops.
        m_second = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(m_second);
        QSignalSpy large(m_rt.get(), &CZoRTAIController::notifyLargeWindowShow);
        // The arguments are the document being left, the one being entered, and a flag that is
        // true only for a newly created or opened one. The current document is set first, since
        // the values read afterwards are those of the current one.
        m_rt->shoHideDocAigcDialog(m_document, m_second, false);
        QVERIFY(!m_rt->isRTAIStarted());
        // Empty because the second document has no seed of its own; the first one keeps "seed-a".
        QCOMPARE(m_rt->getSeedId(), QString());
        QVERIFY(!m_rt->getUseSeedKeyStatus());
        QVERIFY(!m_rt->getDocumentLargeWindowLabel());
        QCOMPARE(large.count(), 1);
        // Back: it starts again with the first document's values.
        GetFramework()->setCurrentDocument(m_document);
        // Marks the first document as painting, which is what makes the next switch start again.
        m_document->setProperty("AigcState", true);
        m_rt->shoHideDocAigcDialog(m_second, m_document, false);
        QVERIFY(m_rt->isRTAIStarted());
        QCOMPARE(m_rt->getSeedId(), QStringLiteral("seed-a"));
        QVERIFY(m_rt->getUseSeedKeyStatus());
        QVERIFY(m_rt->getLargeWindowShow());
        // Between two painting documents it keeps running.
        GetFramework()->setCurrentDocument(m_second);
        m_second->setProperty("AigcState", true);
        m_rt->shoHideDocAigcDialog(m_document, m_second, false);
        // Both documents are marked as painting, so the switch changes the values but not the
        // running state.
        QVERIFY(m_rt->isRTAIStarted());
        QVERIFY(!m_rt->getLargeWindowShow());
        // The empty seed shows that "seed-a" did not move over to the second document.
        QCOMPARE(m_rt->getSeedId(), QString());
    }

    // Creating or opening a document stops painting and clears the seed.
    void aNewDocumentStopsPainting()
    {
        m_rt->start();
        m_rt->setSeedId(QStringLiteral("s"));
        m_rt->setUseSeedKeyStatus(true);
        m_second = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(m_second);
        // For a new document the flag alone decides; neither of the two documents has to be given.
        m_rt->shoHideDocAigcDialog(nullptr, nullptr, true);
        QVERIFY(!m_rt->isRTAIStarted());
        // The new document must not inherit the painting state of the one before it.
        QVERIFY(!m_second->getProperty("AigcState").toBool());
        QCOMPARE(m_rt->getSeedId(), QString());
        QVERIFY(!m_rt->getUseSeedKeyStatus());
        QVERIFY(!m_rt->panel());
    }

    // Setters that change nothing make no task due; real changes do.
    void settersAndDueTasks()
    {
        CAITaskScheduler *scheduler = m_rt->getAITaskScheduler();
        QSignalSpy denoising(m_rt.get(), &CZoRTAIController::denoisingChanged);
        QSignalSpy ename(m_rt.get(), &CZoRTAIController::selectStyleENameChanged);
        m_rt->setAIGCDenoising(50);
        QCOMPARE(denoising.count(), 1);
        m_rt->setAIGCPrompt(QString());
        m_rt->setSelectStyleEName(QString());
        // Setting the empty style over the empty style is no change, so there is no signal.
        QCOMPARE(ename.count(), 0);
        m_rt->setSelectStyleEName(QStringLiteral("ink"));
        QCOMPARE(ename.count(), 1);
        // Going from no style to "ink" is signalled but makes no task due. Only the later change
        // from one style to another does.
        QVERIFY(!scheduler->isCanvasChanged());
        m_rt->setSelectStyleEName(QStringLiteral("oil"));
        QVERIFY(scheduler->isCanvasChanged());
    }

    void promptAndDenoisingMakeTasksDue_data()
    {
        // Picks the setter to try: 0 gives another prompt, 1 a prompt that differs only in its
        // capital letter, 2 another denoising value. Each of them must count as a change.
        QTest::addColumn<int>("which");
        QTest::newRow("prompt") << 0;
        QTest::newRow("prompt case") << 1;
        QTest::newRow("denoising") << 2;
    }
    void promptAndDenoisingMakeTasksDue()
    {
        QFETCH(int, which);
        // Gives the prompt rows a text to differ from, "sea" and "Sky" against "sky".
        m_rt->setAIGCPrompt(QStringLiteral("sky"));
        CAITaskScheduler *scheduler = m_rt->getAITaskScheduler();
        scheduler->getTaskSchedulerSetting()->setSchedulerMode(CAITaskSchedulerSetting::Auto);
        QSignalSpy due(scheduler, &CAITaskScheduler::notifyAddTaskForTimeIntervalUpdate);
        scheduler->startScheduler();
        // The start's own mark is spent on a first tick.
        QTRY_VERIFY_WITH_TIMEOUT(!scheduler->isCanvasChanged(), 5000);
        if (which == 0)
            m_rt->setAIGCPrompt(QStringLiteral("sea"));
        else if (which == 1)
            m_rt->setAIGCPrompt(QStringLiteral("Sky"));
        else
            m_rt->setAIGCDenoising(60);
        // The mark is set by the setter itself, before the event loop runs again.
        QVERIFY(scheduler->isCanvasChanged());
        // Ticks up to this point belong to the start, so only a later one may end the wait.
        const int before = due.count();
        QTRY_VERIFY_WITH_TIMEOUT(due.count() > before, 5000);
        scheduler->stopScheduler();
    }

    // While stopped nothing is shown or hidden; a consumed dialog-change
    // flag leaves the dialog and the panel alone once.
    void showingTheWindows()
    {
        QSignalSpy large(m_rt.get(), &CZoRTAIController::notifyLargeWindowShow);
        m_rt->showHideAigcAllDialg(true);
        QCOMPARE(large.count(), 0);
        m_rt->start();
        // The start may already have signalled, and only the calls below are to be counted.
        large.clear();
        CRealTimeAIGenerate *panel = m_rt->panel();
        // The host hands out a real widget under the dialog's name, so that its visibility can be
        // checked.
        QWidget *dialog = m_host->openDialog(QStringLiteral("KvAIGCPreviewDialog.qml"));
        dialog->show();
        // False means that the next call to hide is to spare the dialog and the panel once.
        m_rt->setAigcDialogChange(false);
        m_rt->showHideAigcAllDialg(false, true, false);
        QCOMPARE(large.count(), 1);
        // The call used the flag up and set it back to true, so the next one hides both windows.
        QVERIFY(m_rt->getAigcDialogChange());
        QVERIFY(dialog->isVisible());
        QVERIFY(panel->isVisibleTo(&m_host->mainWindow));
        m_rt->showHideAigcAllDialg(false, true, false);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!panel->isVisibleTo(&m_host->mainWindow));
        // A dialog that is not open is not made current.
        m_rt->showHideQmlDialg(true, QStringLiteral("KvNotOpen.qml"));
        // The unknown name is ignored and the preview dialog stays the current one.
        QCOMPARE(m_rt->getAigcQmlDialgName(), QStringLiteral("KvAIGCPreviewDialog.qml"));
        QVERIFY(m_rt->bSelectStyleIsFirst());
        m_rt->stop();
    }

    // The start-up pop-up opens web pages only; other addresses and
    // mistyped fields are logged and dropped.
    void popUpAddresses_data()
    {
        // A row gets through only with needpop as the number 1 and an http or https address as
        // text. The language then picks the way: English opens the address, the others ask for a
        // window inside the program. The remaining rows must lead to neither, whatever the
        // language.
        QTest::addColumn<QVariantMap>("reply");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("popped");
        QTest::newRow("https, English") << QVariantMap{{"needpop", 1}, {"url", "https://web.test/news"}} << true
                                        << "https://web.test/news" << false;
        QTest::newRow("http, other language") << QVariantMap{{"needpop", 1}, {"url", "http://web.test/a"}} << false
                                              << "" << true;
        QTest::newRow("file") << QVariantMap{{"needpop", 1}, {"url", "file:///etc/passwd"}} << true << "" << false;
        QTest::newRow("javascript") << QVariantMap{{"needpop", 1}, {"url", "javascript:alert(1)"}} << true << ""
                                    << false;
        QTest::newRow("program") << QVariantMap{{"needpop", 1}, {"url", "/usr/bin/xterm"}} << false << "" << false;
        QTest::newRow("url not text") << QVariantMap{{"needpop", 1}, {"url", QVariantList{1, 2}}} << true << ""
                                      << false;
        QTest::newRow("needpop 0") << QVariantMap{{"needpop", 0}, {"url", "https://web.test/"}} << true << "" << false;
        QTest::newRow("needpop text") << QVariantMap{{"needpop", "yes"}, {"url", "https://web.test/"}} << true << ""
                                      << false;
    }
    void popUpAddresses()
    {
        QFETCH(QVariantMap, reply);
        QFETCH(bool, english);
        QFETCH(QString, opened);
        QFETCH(bool, popped);
        m_host->english = english;
        QSignalSpy pop(m_rt.get(), &CZoRTAIController::requestScalablePopWindow);
        m_rt->onReplyGetHomePopUrl(0, reply);
        // With an empty column the list must be empty too, which differs from a list holding one
        // empty address.
        QCOMPARE(m_host->opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(pop.count(), popped ? 1 : 0);
        // Skips the first argument and checks the size: 65 percent of 1920 is 1248 and 80 percent
        // of 1080 is 864.
        if (popped)
            QCOMPARE(pop.first().mid(1), (QVariantList{int(1920 * 0.65), int(1080 * 0.8)}));
        QVERIFY(m_host->alerts.isEmpty());
        // A reply with an error code does show its message, unlike the dropped addresses above.
        m_rt->onReplyGetHomePopUrl(3, QVariantMap{{"message", "no pop"}});
        QCOMPARE(m_host->alerts, QStringList{QStringLiteral("Message|no pop")});
    }

private:
    // The generation requests go to the fake back end through the request layer.
    void connectBackEnd()
    {
        // Shortens the second used by the requests, which cleanup sets back.
        CHttpItem::setSecondLength(50);
        m_server = std::make_unique<vmctest::FakeBackend>();
        CServerUrlTable table;
        // The table is filled before the network layer is built from it, so both kinds of request
        // go to the fake server.
        table.setUrl(CServerUrlTable::AIGCImgGenerateImgByPC, m_server->url("/api/v3/tool/aigc/sd/imggetimgpc"));
        table.setUrl(CServerUrlTable::AIGCImgGenerateImgByTurbo,
                     m_server->url("/api/v3/tool/aigc/sd/imggetimgbyturbo"));
        m_network = std::make_unique<CNetworkUtility>(table);
        CNetworkUtility *n = m_network.get();
        CAIGCController *ai = m_ai.get();
        // The network object is the context of the connection, so the lambda with its plain
        // pointer is disconnected when that object is destroyed.
        connect(ai, &CAIGCController::requestAIGCImgGenerateImgByPC, n,
                [n](const QVariantMap &p) { n->doAIGCImgGenerateImgByPC(QStringLiteral("t"), p); });
        connect(ai, &CAIGCController::requestAIGCImgGenerateImgByTurbo, n,
                [n](const QVariantMap &p) { n->doAIGCImgGenerateImgByTurbo(QStringLiteral("t"), p); });
        // Closes the circle: the replies go to the AI controller, not directly to the real-time
        // one.
        connect(n, &CNetworkUtility::replyAIGCImgGenerateImgByPC, ai, &CAIGCController::onReplyAIGCImgGenerateImgByPC);
        connect(n, &CNetworkUtility::replyAIGCImgGenerateImgByTurbo, ai,
                &CAIGCController::onReplyAIGCImgGenerateImgByTurbo);
    }

    std::unique_ptr<aitest::AiFixture> m_fixture;
    std::unique_ptr<aitest::RecordingRealTimeHost> m_host;
    std::unique_ptr<CAIGCController> m_ai;
    std::unique_ptr<CZoRTAIController> m_rt;
    std::unique_ptr<vmctest::FakeBackend> m_server;
    std::unique_ptr<CNetworkUtility> m_network;
    // Documents are closed through the framework and not deleted, so these are plain pointers.
    IDocument *m_document = nullptr;
    IDocument *m_second = nullptr;
};

VMC_TEST_CLASS(TestRTAIController)

#include "tst_rtaicontroller.moc"
