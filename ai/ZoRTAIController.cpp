/*
 * Runs a real-time painting session: it joins the task scheduler, the back-end controller, the
 * poster maker, the host window's pages and the current document. Control goes round in a loop:
 * the scheduler asks for a task, addTask hands it the prompt, style and strength held here, the
 * scheduler hands back a request to send, and the reply goes to the scheduler before the views are
 * told. start() and stop() build and take down the session's windows, while the "AigcState"
 * property on a document records whether it had a session. Switching documents uses that property
 * to start, stop or carry on.
 */
#include "ai/ZoRTAIController.h"

#include "ai/AIGCController.h"
#include "ai/AILargeWindow.h"
#include "ai/AILivePreview.h"
#include "ai/AIPaintFiles.h"
#include "ai/AIPaintHost.h"
#include "ai/AITaskScheduler.h"
#include "ai/AITaskSchedulerSetting.h"
#include "ai/RealTimeAIGenerate.h"
#include "ai/RealTimeAIHost.h"
#include "ai/ShareAIPaintDlg.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/framework.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <QImage>
#include <QJsonDocument>
#include <QUrl>
#include <QWidget>

namespace {

// Names of the values kept as properties on the document itself, so that each document keeps its
// own setting while another one is current.
const QString kLocalModification = QStringLiteral("LocalModification");
const QString kAigcState = QStringLiteral("AigcState");
const QString kSeedId = QStringLiteral("docSeedId");
const QString kUseSeed = QStringLiteral("isUseSeedKey");
const QString kPreviewDialog = QStringLiteral("KvAIGCPreviewDialog.qml");

} // namespace

// Without a settings store the screen mode and index keep their defaults. The controller also
// listens to its own signals, so emitting notifyLargeWindowShow or notifyExitLargeWindow carries
// out the layout as well as telling others.
CZoRTAIController::CZoRTAIController(QObject *parent)
    : QObject(parent)
    , m_scheduler(new CAITaskScheduler(this))
{
    if (CKVAppSetting *setting = CKVAppSetting::existingInstance()) {
        m_screenMode = setting->getAIMultiScreenMode();
        m_screenIndex = setting->getAIMultiScreenIndex();
    }
    using S = CAITaskScheduler;
    connect(m_scheduler, &S::notifyAddTaskForTimeIntervalUpdate, this,
            &CZoRTAIController::onNotifyAddTaskForTimeIntervalUpdate);
    connect(m_scheduler, &S::notifyProcessTask, this, &CZoRTAIController::onNotifyProcessTask);
    connect(m_scheduler, &S::notifyResultImageFinished, this, &CZoRTAIController::onNotifyResultImageFinished);
    connect(m_scheduler, &S::notifyAutoModePaused, this, &CZoRTAIController::onNotifyAutoModePaused);
    connect(m_scheduler, &S::notifyPaintPoster, this, &CZoRTAIController::onNotifyPaintPoster);
    connect(&m_poster, &CZoPosterController::sigPosterFailed, this, &CZoRTAIController::onPosterFailed);
    connect(&m_poster, &CZoPosterController::sigPosterFinished, this, &CZoRTAIController::onPosterFinished);
    connect(this, &CZoRTAIController::notifyLargeWindowShow, this, &CZoRTAIController::layOutLargeWindow);
    connect(this, &CZoRTAIController::notifyExitLargeWindow, this, [this] {
        setLargeWindowShow(false);
        layOutLargeWindow(false);
        showHideAigcDialg(true);
    });
    connect(this, &CZoRTAIController::notifyResultImageFinished, this, &CZoRTAIController::refreshLargeWindow);
}

// The windows go first, while the scheduler and the back-end link they may use still exist. The
// scheduler is stopped before it is deleted, and its pointer is cleared before
// setAIGCController(nullptr), which would otherwise pass the call on to a deleted object.
CZoRTAIController::~CZoRTAIController()
{
    delete m_projection;
    m_projection = nullptr;
    delete m_livePreview;
    m_livePreview = nullptr;
    delete m_largeView;
    m_largeView = nullptr;
    if (m_panel) {
        disconnect(this, &CZoRTAIController::notifyLargeWindow, m_panel, nullptr);
        delete m_panel;
    }
    m_scheduler->stopScheduler();
    delete m_scheduler;
    m_scheduler = nullptr;
    setAIGCController(nullptr);
    disconnect(&m_poster, &CZoPosterController::sigPosterFinished, this, nullptr);
    delete m_loading;
    m_loading = nullptr;
}

void CZoRTAIController::setHost(IAIPaintHost *host)
{
    m_host = host;
}

void CZoRTAIController::setRealTimeHost(IRealTimeAIHost *host)
{
    m_rtHost = host;
}

// The scheduler and the poster maker are given the same controller, so that requests and replies
// go through one object. The old one is disconnected first, since its late replies would otherwise
// still reach this object; null only detaches.
void CZoRTAIController::setAIGCController(CAIGCController *controller)
{
    using A = CAIGCController;
    if (m_aigc)
        disconnect(m_aigc, nullptr, this, nullptr);
    m_aigc = controller;
    if (m_scheduler)
        m_scheduler->setAIGCController(controller);
    m_poster.setAIGCController(controller);
    if (!m_aigc)
        return;
    connect(m_aigc, &A::replyAIGCImgGenerateImgByPC, this, &CZoRTAIController::onReplyAIGCImgGenerateImgByPC);
    connect(m_aigc, &A::replyAIGCImgGenerateImgByTurbo, this, &CZoRTAIController::onReplyAIGCImgGenerateImgByTurbo);
    connect(m_aigc, &A::replyAIGCImgGenerateImgByExtras, this, &CZoRTAIController::onReplyAIGCImgGenerateImgByExtras);
    connect(m_aigc, &A::replyGetHomePopUrl, this, &CZoRTAIController::onReplyGetHomePopUrl);
}

CAIGCController *CZoRTAIController::aigcController() const
{
    return m_aigc.data();
}

void CZoRTAIController::setScreenManage(CZoScreenManage *screens)
{
    m_screens = screens;
}

// ---- start and stop ----

void CZoRTAIController::start()
{
    // Both the window and the settings are needed for the layout below, so without either nothing
    // starts and m_started stays as it was.
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    QWidget *window = m_rtHost ? m_rtHost->window() : nullptr;
    if (!window || !setting)
        return;
    // A user who is not logged on gets the login page first, and the call waits for it. Any result
    // other than "confirm" ends the start before the scheduler or a window has been touched.
    if (!setting->getUserLogon()) {
        const QSize screen = m_rtHost->layoutScreenSize();
        m_rtHost->showDialog(QStringLiteral("KvLoginDlg.qml"), QStringLiteral("Wait=YES"), true, 0, 0,
                             screen.width(), screen.height());
        if (m_rtHost->waitDialogResult(QStringLiteral("KvLoginDlg.qml")) != QLatin1String("confirm"))
            return;
    }
    if (m_scheduler) {
        m_scheduler->refreshSuccessTaskHistoryList();
        m_scheduler->startScheduler();
    }
    m_started = true;
    emit sigRTAIStatusChanged();
    // Created on the first start and kept through stop(), so its closing signal is connected only
    // once. Closing that preview ends the whole session through onDialogClose.
    if (!m_livePreview) {
        m_livePreview = new CAILivePreview(window, this);
        connect(m_livePreview, &CAILivePreview::onDialogClose, this, &CZoRTAIController::onDialogClose);
    }
    const double rx = setting->getObjectWidthRatio();
    const double ry = setting->getObjectHeightRatio();
    // The sizes are design units scaled by the two ratios. In a window 1920 wide with rx = 1 the
    // page is 300 wide and starts at 1920 - 300 - 435 = 1185; with rx = 0.5 it is 150 wide and
    // starts at 1552.
    const int w = int(300 * rx);
    m_rtHost->showDialog(kPreviewDialog, QString(), false, int(window->width() - w - 435 * rx), int(72 * ry), w,
                         int(360 * ry));
    if (m_panel) {
        m_panel->move((window->width() - m_panel->width()) / 2 + window->x(),
                      int(window->y() + window->height() - 110 * ry));
        m_panel->resetPrompt();
    } else {
        m_panel = new CRealTimeAIGenerate(window, this);
        connect(this, &CZoRTAIController::notifyLargeWindow, m_panel, &CRealTimeAIGenerate::noLargeWindow);
        // A new panel knows no style. The default is chosen only when all three style values are
        // empty; otherwise the style kept by the last stop() is put back.
        if (m_styleName.isEmpty() && m_styleImage.isEmpty() && m_styleEName.isEmpty())
            m_panel->selectDefaultStyle();
        else
            restoreSavedStyle();
    }
    m_panel->show();
    setLocalModificationSelectionShowMode(true);
    // Marks the current document, so that coming back to it later starts the session again.
    setDocInfoAigcState(true);
    m_dialogName = kPreviewDialog;
    reopenProjectionWindow();
    // The large-window choice belongs to the document, so it is read anew before the layout is
    // announced.
    setLargeWindowFlag(getDocumentLargeWindowLabel());
    emit notifyLargeWindowShow(m_largeWindow);
}

// Takes down what start() set up, except the live preview, which is kept for the next start. It is
// reached from the user closing the preview, from a reply with code 12 and from a document switch.
void CZoRTAIController::stop()
{
    // Must come before the panel is deleted: the handler connected in the constructor runs within
    // this emit, leaves the large layout and shows the panel again.
    if (m_largeWindow)
        emit notifyExitLargeWindow();
    m_started = false;
    if (m_scheduler)
        m_scheduler->stopScheduler();
    if (m_panel) {
        m_panel->close();
        delete m_panel;
    }
    setLocalModificationSelectionShowMode(false);
    if (m_rtHost) {
        for (const char *name : {"KvAIGCImagePreview.qml", "KvAIGCStyleChooseDialog.qml", "KvAIGCPreviewDialog.qml",
                                 "KvAIGCPreviewListDialog.qml"}) {
            // Only pages that are open are closed; a hidden page counts as open.
            if (checkQmlDialgHideOrNot(QLatin1String(name)))
                m_rtHost->closeDialog(QLatin1String(name));
        }
    }
    emit sigRTAIStatusChanged();
    // The mark is taken off whichever document is current at this moment, not off one remembered
    // from start().
    setDocInfoAigcState(false);
    // Kept for the next start(), whose new panel gets them back through restoreSavedStyle().
    m_savedStyleName = m_styleName;
    m_savedStyleEName = m_styleEName;
    m_savedStyleImage = m_styleImage;
    if (m_projection) {
        m_projection->close();
        delete m_projection;
        m_projection = nullptr;
    }
}

void CZoRTAIController::onDialogClose()
{
    stop();
}

// Changes the member and informs the panel, but does not lay anything out; callers emit
// notifyLargeWindowShow afterwards for that.
void CZoRTAIController::setLargeWindowFlag(bool flag)
{
    m_largeWindow = flag;
    emit notifyLargeWindow(flag);
    if (m_panel)
        m_panel->setLargeWindowMask(flag);
}

// ---- the scheduler ----

void CZoRTAIController::startScheduler(bool isNotifyUI)
{
    if (!m_scheduler)
        return;
    // The history is refreshed before the scheduler runs, as in start(). The panel's button is
    // updated last, once the scheduler has changed over.
    m_scheduler->refreshSuccessTaskHistoryList();
    m_scheduler->startScheduler();
    if (isNotifyUI && m_panel)
        m_panel->updateGenerateButton();
}

void CZoRTAIController::stopScheduler()
{
    if (m_scheduler)
        m_scheduler->stopScheduler();
}

void CZoRTAIController::pauseScheduler(bool isNotifyUI)
{
    if (m_scheduler)
        m_scheduler->pauseScheduler(true);
    if (isNotifyUI && m_panel)
        m_panel->updateGenerateButton();
}

void CZoRTAIController::restartScheduler(bool isNotifyUI)
{
    if (m_scheduler)
        m_scheduler->restartScheduler();
    if (isNotifyUI && m_panel)
        m_panel->updateGenerateButton();
}

void CZoRTAIController::resumeScheduler(bool isNotifyUI)
{
    if (m_scheduler)
        m_scheduler->resumeScheduler();
    if (isNotifyUI && m_panel)
        m_panel->updateGenerateButton();
}

// The task gets the values as they are now, so a later change of prompt or style affects later
// tasks only. The style is sent as m_styleEName; m_styleName is what the style list is searched
// by.
void CZoRTAIController::addTask()
{
    if (!m_scheduler)
        return;
    const int mode = m_scheduler->getTaskSchedulerSetting()->schedulerMode();
    m_scheduler->addTask(mode, m_prompt, m_styleEName, m_denoising);
}

bool CZoRTAIController::isAutoModePaused() const
{
    return m_scheduler && m_scheduler->isAutoModePaused();
}

bool CZoRTAIController::isAutoModeProcessing() const
{
    return m_scheduler && m_scheduler->isAutoModeObservingCanvas();
}

bool CZoRTAIController::isInManualMode() const
{
    return m_scheduler && m_scheduler->isInManualMode();
}

bool CZoRTAIController::isInAutoMode() const
{
    return m_scheduler && m_scheduler->isInAutoMode();
}

void CZoRTAIController::notifyTaskSchedulerUndoRedoStatusChanged()
{
    if (m_scheduler)
        m_scheduler->onUndoRedoStatusChanged(-1);
}

void CZoRTAIController::setSchedulerMode(int mode)
{
    if (m_scheduler)
        m_scheduler->getTaskSchedulerSetting()->setSchedulerMode(mode);
}

void CZoRTAIController::setTimerInterval(int interval)
{
    if (m_scheduler)
        m_scheduler->getTaskSchedulerSetting()->setTimerInterval(interval);
}

CObjectListModel *CZoRTAIController::getTaskHistoryList() const
{
    return m_scheduler ? m_scheduler->getSuccessTaskHistoryList() : nullptr;
}

void CZoRTAIController::onNotifyAddTaskForTimeIntervalUpdate()
{
    addTask();
}

// Type 0 goes to the PC request and type 1 to the Turbo request; any other type is dropped.
// Without a back-end controller no request is sent, so no reply will come for this task.
void CZoRTAIController::onNotifyProcessTask(int requestType, const QVariantMap &requestData)
{
    if (!m_aigc)
        return;
    if (requestType == 0)
        m_aigc->doAIGCImgGenerateImgByPC(requestData);
    else if (requestType == 1)
        m_aigc->doAIGCImgGenerateImgByTurbo(requestData);
}

// Common end of the PC and Turbo requests. The scheduler gets the reply first, on failure too, so
// that it has dealt with the task before notifyResultImageFinished makes the large window refresh
// or before an alert is shown.
void CZoRTAIController::onGenerationReply(int nCode, const QVariantMap &resultMap)
{
    if (m_scheduler)
        m_scheduler->finishTask(nCode, resultMap);
    if (nCode == 0)
        emit notifyResultImageFinished();
    else
        reportReply(nCode, resultMap);
}

void CZoRTAIController::onReplyAIGCImgGenerateImgByPC(int nCode, const QVariantMap &resultMap)
{
    onGenerationReply(nCode, resultMap);
}

void CZoRTAIController::onReplyAIGCImgGenerateImgByTurbo(int nCode, const QVariantMap &resultMap)
{
    onGenerationReply(nCode, resultMap);
}

// Unlike the other two replies, a success here is not announced with notifyResultImageFinished; it
// only finishes the task.
void CZoRTAIController::onReplyAIGCImgGenerateImgByExtras(int nCode, const QVariantMap &resultMap)
{
    if (m_scheduler)
        m_scheduler->finishTask(nCode, resultMap);
    reportReply(nCode, resultMap);
}

// Code 0 is a success and says nothing. Code 12 ends the session without an alert, and any other
// code shows the message the reply brought.
void CZoRTAIController::reportReply(int nCode, const QVariantMap &resultMap)
{
    if (nCode == 0)
        return;
    if (nCode == 12) {
        stop();
        return;
    }
    if (m_rtHost)
        m_rtHost->showAlert(aipaint::text("IDS_SETUP_MSG_TITLE", "Message"),
                            resultMap.value(QStringLiteral("message")).toString());
}

void CZoRTAIController::onNotifyAutoModePaused()
{
    if (m_panel)
        m_panel->updateGenerateButton();
}

// ---- the share poster ----

void CZoRTAIController::onNotifyPaintPoster(const QVariantMap &param)
{
    m_poster.paintPoster(param);
}

// The poster maker has already sorted out failures, so the path passed on here is not empty.
void CZoRTAIController::onPosterFinished(const QVariantMap &parameter)
{
    writeLog(QStringLiteral("CZoRTAIController::onPosterFinished ")
             + QString::fromUtf8(QJsonDocument::fromVariant(parameter).toJson(QJsonDocument::Compact)));
    emit notifySuccessUserSharePoster(parameter.value(QStringLiteral("resultPosterPath")).toString());
}

void CZoRTAIController::onPosterFailed()
{
    emit notifyFailedUserShare();
}

// ---- the start-up pop-up ----

QString CZoRTAIController::popUpAddress(const QVariantMap &resultMap)
{
    // The conversion has to succeed and give exactly 1, so the number 1 and the text "1" both
    // pass, while a missing value gives 0 and is logged as no pop-up.
    const QVariant needPop = resultMap.value(QStringLiteral("needpop"));
    bool isNumber = false;
    if (needPop.toInt(&isNumber) != 1 || !isNumber) {
        writeLog(QStringLiteral("onReplyGetHomePopUrl needpop=") + needPop.toString());
        return QString();
    }
    // Only web pages are opened; a reply naming anything else is logged and dropped.
    const QVariant address = resultMap.value(QStringLiteral("url"));
    const QUrl url(address.type() == QVariant::String ? address.toString() : QString(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host is tested as well as the scheme, since a web address without one names no page. A
    // "url" that is not a text became an empty address above and is refused here too.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        writeLog(QStringLiteral("onReplyGetHomePopUrl refused url=") + address.toString());
        return QString();
    }
    return url.toString();
}

// Without a window the reply is dropped, even a failed one, as there is nothing to show it on. An
// English system hands the address to the host; otherwise a pop-up is requested at 65% of the
// window's width and 80% of its height, 1248x864 for a window of 1920x1080.
void CZoRTAIController::onReplyGetHomePopUrl(int retCode, const QVariantMap &resultMap)
{
    if (!m_rtHost || !m_rtHost->window())
        return;
    if (retCode != 0) {
        m_rtHost->showAlert(aipaint::text("IDS_SETUP_MSG_TITLE", "Message"),
                            resultMap.value(QStringLiteral("message")).toString());
        return;
    }
    const QString url = popUpAddress(resultMap);
    if (url.isEmpty())
        return;
    QWidget *window = m_rtHost->window();
    if (m_rtHost->isEnglishSystem())
        m_rtHost->openUrl(url);
    else
        emit requestScalablePopWindow(url, int(window->width() * 0.65), int(window->height() * 0.8));
}

// ---- the document's values ----

void CZoRTAIController::setDocInfoAigcState(bool bState)
{
    if (IDocument *document = aipaint::currentDocument())
        document->setProperty(kAigcState, bState);
}

bool CZoRTAIController::getDocInfoAigcState(IDocument *pDoc) const
{
    return pDoc && pDoc->getProperty(kAigcState).toBool();
}

// Compares the marks on the two documents. Both marked: the session carries on and only its
// document-bound parts are exchanged. Only the new one marked: start(). Only the old one marked:
// stop(). Neither: just the seed values are taken over. A newly created document is handled apart:
// it is marked as having no session, and a running session is stopped.
void CZoRTAIController::shoHideDocAigcDialog(IDocument *pOldDoc, IDocument *pNewDoc, bool bNewDoc)
{
    shareAIPainting(QString());
    if (bNewDoc) {
        setDocInfoAigcState(false);
        setUseSeedKeyStatus(pNewDoc ? pNewDoc->getProperty(kUseSeed).toBool() : false);
        setSeedId(pNewDoc ? pNewDoc->getProperty(kSeedId).toString() : QString());
        if (m_started) {
            stop();
            emit notifyLargeWindowShow(m_largeWindow);
        }
        return;
    }
    // Read before anything runs: starting writes the controller's values of
    // the document left behind into the new one.
    const QString seedId = pNewDoc ? pNewDoc->getProperty(kSeedId).toString() : QString();
    const bool useSeed = pNewDoc && pNewDoc->getProperty(kUseSeed).toBool();
    if (getDocInfoAigcState(pNewDoc)) {
        if (getDocInfoAigcState(pOldDoc)) {
            // The history in the scheduler still belongs to the document left behind, so it has to
            // be saved under that one before the refresh replaces it. The same document on both
            // sides needs this only after a home switch.
            if (m_scheduler && (m_homeSwitch || pOldDoc != pNewDoc)) {
                m_scheduler->saveTaskHistoryForDocument(pOldDoc);
                m_scheduler->refreshSuccessTaskHistoryList();
            }
            if (m_panel)
                m_panel->setLocalModificationSwitch(getLocalModification());
            m_largeWindow = getDocumentLargeWindowLabel();
            emit notifyLargeWindowShow(m_largeWindow);
        } else {
            start();
            if (m_styleName != m_savedStyleName)
                restoreSavedStyle();
        }
    } else if (getDocInfoAigcState(pOldDoc)) {
        stop();
        emit notifyLargeWindowShow(m_largeWindow);
    }
    m_homeSwitch = false;
    // Puts the new document's own values in force, last of all. If the old seed was "12" and the
    // new document has "34", this makes "34" the controller's value and writes it back to the
    // current document, whatever start() did in between.
    setSeedId(seedId);
    setUseSeedKeyStatus(useSeed);
}

// ---- the QML dialogs and the panel ----

bool CZoRTAIController::checkQmlDialgHideOrNot(const QString &qmlName) const
{
    // True for a page that exists, shown or hidden; gitQmlDialgVisibleState also asks whether it
    // can be seen.
    return !qmlName.isEmpty() && m_rtHost && m_rtHost->openDialog(qmlName);
}

bool CZoRTAIController::gitQmlDialgVisibleState(const QString &qmlName) const
{
    QWidget *dialog = m_rtHost && !qmlName.isEmpty() ? m_rtHost->openDialog(qmlName) : nullptr;
    return dialog && dialog->isVisible();
}

// An empty name means the page shown last. The name is remembered on showing only, so after hiding
// a page a call without a name brings the same one back. A null point, which is (0, 0), leaves the
// page where it is.
void CZoRTAIController::showHideQmlDialg(bool bShow, const QString &qmlName, QPoint posCur)
{
    const QString name = qmlName.isEmpty() ? m_dialogName : qmlName;
    QWidget *dialog = m_rtHost && !name.isEmpty() ? m_rtHost->openDialog(name) : nullptr;
    if (!dialog)
        return;
    if (bShow) {
        if (!posCur.isNull())
            dialog->move(posCur);
        dialog->show();
        m_dialogName = name;
    } else {
        dialog->hide();
    }
}

void CZoRTAIController::showHideAigcDialg(bool bShow)
{
    if (m_panel)
        m_panel->setVisible(bShow);
}

// Hides or shows the session's windows together without ending it; before start() it does nothing.
// Pausing applies only to automatic mode, and only when hiding with bPause set. Leaving the large
// window clears the flag whatever the document says, whereas plain showing reads it from the
// document again.
void CZoRTAIController::showHideAigcAllDialg(bool bShow, bool m_bExitLarge, bool bPause)
{
    if (!m_started)
        return;
    if (isInAutoMode() && !bShow && bPause)
        pauseScheduler(true);
    if (m_bExitLarge) {
        setLargeWindowFlag(false);
        emit notifyLargeWindowShow(false);
    } else if (bShow) {
        setLargeWindowFlag(getDocumentLargeWindowLabel());
        emit notifyLargeWindowShow(m_largeWindow);
    }
    // A cleared m_dialogChange skips the showing or hiding once and then sets itself again, so the
    // next call works normally. The pause and the large-window steps above have been done by then.
    if (!m_dialogChange) {
        m_dialogChange = true;
        return;
    }
    // In the large layout the page is left alone; the panel follows bShow in both layouts.
    if (!m_largeWindow)
        showHideQmlDialg(bShow);
    showHideAigcDialg(bShow);
}

// At most one animation exists: a second request to show is ignored while one is up, and hiding
// without one does nothing.
void CZoRTAIController::showHideLoadingAnimations(bool bShow)
{
    if (bShow) {
        QWidget *window = m_rtHost ? m_rtHost->window() : nullptr;
        if (!window || m_loading)
            return;
        m_loading = new CAILoadingAnimationsDialog(QString(), window);
        m_loading->startAnimation();
        return;
    }
    if (m_loading) {
        m_loading->close();
        delete m_loading;
        m_loading = nullptr;
    }
}

void CZoRTAIController::showAILivePreview(const QString &resultThumbnailFilePath)
{
    if (m_livePreview)
        m_livePreview->openViewImage(resultThumbnailFilePath);
}

// ---- task parameters and styles ----

void CZoRTAIController::setAIGCDenoising(int value)
{
    // The scheduler hears of a real change only. The signal is sent in either case, so a control
    // that showed another value can read the one in force.
    if (value != m_denoising) {
        m_denoising = value;
        notifyTaskSchedulerUndoRedoStatusChanged();
    }
    emit denoisingChanged();
}

void CZoRTAIController::setAIGCPrompt(const QString &prompt)
{
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    notifyTaskSchedulerUndoRedoStatusChanged();
}

void CZoRTAIController::setSeedId(const QString &seedId)
{
    // An equal seed returns before the signal and the document are reached; a new one is announced
    // first and then stored in the current document.
    if (seedId == m_seedId)
        return;
    m_seedId = seedId;
    emit useSeedIdChanged();
    if (IDocument *document = aipaint::currentDocument())
        document->setProperty(kSeedId, seedId);
}

void CZoRTAIController::setUseSeedKeyStatus(bool useSeedKeyState)
{
    // Has no test for an equal value: each call brings the panel's switch and the document into
    // line with the state, even when the controller already held it.
    m_useSeed = useSeedKeyState;
    emit useSeedKeyStatusChanged();
    if (m_panel)
        m_panel->syncFeaturePreservingSwitch();
    if (IDocument *document = aipaint::currentDocument())
        document->setProperty(kUseSeed, useSeedKeyState);
}

void CZoRTAIController::setSelectStyleName(const QString &name)
{
    m_styleName = name;
    emit selectStyleNameChanged();
}

void CZoRTAIController::setSelectStyleEName(const QString &name)
{
    if (name == m_styleEName)
        return;
    // Going from no style to the first one is not reported to the scheduler; replacing one style
    // by another is.
    if (!m_styleEName.isEmpty())
        notifyTaskSchedulerUndoRedoStatusChanged();
    m_styleEName = name;
    emit selectStyleENameChanged();
}

void CZoRTAIController::setSelectStyleImage(const QString &image)
{
    m_styleImage = image;
    emit selectStyleImageChanged();
}

// m_styleEName goes through its setter, so the scheduler is told if this replaces a different
// style. The other two are set directly, each followed by its signal.
void CZoRTAIController::restoreSavedStyle()
{
    m_styleName = m_savedStyleName;
    emit selectStyleNameChanged();
    setSelectStyleEName(m_savedStyleEName);
    m_styleImage = m_savedStyleImage;
    emit selectStyleImageChanged();
}

void CZoRTAIController::closeStyleList(bool ifClose)
{
    m_styleClosed = ifClose;
    if (ifClose)
        emit styleClosed();
}

void CZoRTAIController::setModeChanged(bool ifChanged)
{
    m_modeChanged = ifChanged;
    if (ifChanged)
        emit modeChanged();
}

bool CZoRTAIController::bSelectStyleIsFirst() const
{
    CObjectListModel *styles = nullptr;
    if (m_aigc)
        styles = isInAutoMode() ? m_aigc->getAIGCStyleModelTurbo() : m_aigc->getAIGCStyleModel();
    if (!styles)
        return true;
    int found = -1;
    for (int row = 0; row < styles->length(); ++row) {
        for (const QVariant &style : styles->get(row, QStringLiteral("list")).toList()) {
            if (style.toMap().value(QStringLiteral("name")).toString() == m_styleName)
                found = row;
        }
    }
    return found != 0;
}

// ---- local modification ----

bool CZoRTAIController::getLocalModification() const
{
    IDocument *document = aipaint::currentDocument();
    return document && document->getProperty(kLocalModification).toBool();
}

void CZoRTAIController::setLocalModification(bool bModification)
{
    if (IDocument *document = aipaint::currentDocument())
        document->setProperty(kLocalModification, bModification);
}

// Turning it on highlights the selection and, when there is none, warns the user, but it stays on
// all the same. Turning it off clears a highlight only if one is showing. The choice is stored in
// the document even without a page.
void CZoRTAIController::localModificationSwitch(bool bSwitch)
{
    if (IKvPage *page = aipaint::currentPage()) {
        bool on = false;
        int mode = 0;
        QColor colour;
        page->getSelectionHighlight(on, mode, colour);
        if (bSwitch) {
            page->setSelectionHighlight(true, 1, m_highlight);
            if (!checksCurrentDocumentSelection() && m_host)
                m_host->showMessage(aipaint::text("IDS_SETUP_MSG_TITLE", "Message"),
                                    aipaint::text("IDS_PAINT_FLASH_SELECT", ""), QStringLiteral("OK"),
                                    QStringLiteral("WARNING"));
        } else if (on) {
            page->setSelectionHighlight(false, 1, m_highlight);
        }
    }
    setLocalModification(bSwitch);
}

// Shows or clears the highlight at the start and end of a session without touching the document's
// setting, so the next start() can bring it back. Showing needs both the setting and a selection;
// clearing needs only a visible highlight.
void CZoRTAIController::setLocalModificationSelectionShowMode(bool bShow)
{
    IKvPage *page = aipaint::currentPage();
    if (!page)
        return;
    bool on = false;
    int mode = 0;
    QColor colour;
    page->getSelectionHighlight(on, mode, colour);
    if (bShow && getLocalModification() && checksCurrentDocumentSelection())
        page->setSelectionHighlight(true, 1, m_highlight);
    else if (!bShow && on)
        page->setSelectionHighlight(false, 1, m_highlight);
}

// Both sides must be non-zero. Without a page the default QRect has width and height 0, so the
// answer is false.
bool CZoRTAIController::checksCurrentDocumentSelection() const
{
    IKvPage *page = aipaint::currentPage();
    const QRect rect = page ? page->getSelectionRect() : QRect();
    return rect.width() != 0 && rect.height() != 0;
}

// Puts the highlight back if it has gone while the session runs and the document's setting is on.
// It does not ask whether anything is selected.
void CZoRTAIController::switchToolsCheckOpenLocalModification()
{
    IKvPage *page = aipaint::currentPage();
    if (!m_started || !page || !getLocalModification())
        return;
    bool on = false;
    int mode = 0;
    QColor colour;
    page->getSelectionHighlight(on, mode, colour);
    if (!on)
        page->setSelectionHighlight(true, 1, m_highlight);
}

void CZoRTAIController::onLocalModificationChanged(bool bModification)
{
    emit notifyLocalModificationSwitch(bModification);
}

// Returns the path of the mask picture, or an empty string when there is no page, no mask or no
// file could be written; callers must be ready for the empty one.
QString CZoRTAIController::outputSelectedMaskFile()
{
    IKvPage *page = aipaint::currentPage();
    QImage mask = page ? page->getSelectionMask() : QImage();
    if (mask.isNull())
        return QString();
    // Limits the longer side to 1280 and keeps the proportions: 4000x3000 gives a scale of 0.32
    // and 1280x960, while a smaller mask is never enlarged. The fast scaling picks existing pixels
    // instead of blending them, so it adds no in-between values at the edges.
    const int longer = qMax(mask.width(), mask.height());
    if (longer > 1280) {
        const double scale = 1280.0 / longer;
        mask = mask.scaled(qRound(mask.width() * scale), qRound(mask.height() * scale), Qt::KeepAspectRatio,
                           Qt::FastTransformation);
    }
    // A mask that could not be written is no mask: the request goes without one.
    const QString path = aipaint::saveByContent(mask, aipaint::tmpFolder(), QString(), QStringLiteral("_mask.jpg"));
    if (path.isEmpty())
        writeLog(QStringLiteral("save file error!"));
    return path;
}
