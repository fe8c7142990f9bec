/*
 * Passes page requests on to the pages object and probes whether the partner platform can be
 * reached. The pages object is held as a plain pointer and tested before each use; it may be
 * absent, and requests to open a page then tell the user so, while most others do nothing. A probe
 * can end by reply, network error or timeout, and these three paths meet in reportProbe, where a
 * flag lets only the first one through. Picture uploads for the activity page use a separate
 * client, whose answer is handed back to the pages.
 */
#include "web/FrontendController.h"

#include "web/FrontendPages.h"
#include "web/HttpApi.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Shared by all controllers and read when a probe starts, so a change does not affect one already
// running.
int g_probeTimeout = 15000;

} // namespace

CFrontendController::CFrontendController(QObject *parent)
    : QObject(parent)
{
    m_probeTimer.setSingleShot(true);
    m_probeTimer.setInterval(30000);
    connect(&m_probeTimer, &QTimer::timeout, this, &CFrontendController::onTimeout);
}

CFrontendController::~CFrontendController()
{
    // The manager is a child and is deleted only in the QObject destructor, after this class's own
    // members are gone. Cutting the connections here keeps late signals from reaching slots that
    // use them.
    m_probeTimer.disconnect(this);
    if (m_probeManager)
        m_probeManager->disconnect(this);
}

void CFrontendController::setProbeTimeout(int milliseconds)
{
    g_probeTimeout = milliseconds;
}

int CFrontendController::probeTimeout()
{
    return g_probeTimeout;
}

void CFrontendController::pagesMissing(const char *what)
{
    writeLog(QStringLiteral("%1: the web pages are not available here").arg(QLatin1String(what)));
    // The user sees a general text; the name of the refused call goes to the log only.
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QString fallback = QStringLiteral("The online page cannot be shown here.");
    emit notAvailable(translator ? translator->getString(QStringLiteral("IDS_WEB_PAGE_NOT_AVAILABLE"), fallback)
                                 : fallback);
}

void CFrontendController::showCloudSpaceDialog(bool bShow, int openLabel, int imageNumber)
{
    if (!m_pages)
        return pagesMissing("showCloudSpaceDialog");
    m_pages->showCloudSpaceDialog(bShow, openLabel, imageNumber);
}

void CFrontendController::showOrHidCloudSpace(bool bShow)
{
    // Without pages there is nothing to show or hide, so this stays quiet instead of raising a
    // notice.
    if (m_pages)
        m_pages->showOrHidCloudSpace(bShow);
}

void CFrontendController::showOrHidCloudSpaceUpBtn(bool bShow, int imageNumber)
{
    if (m_pages)
        m_pages->showOrHidCloudSpaceUpBtn(bShow, imageNumber);
}

int CFrontendController::getOpenCloudSpaceLabel() const
{
    return m_pages ? m_pages->getOpenCloudSpaceLabel() : 0;
}

void CFrontendController::showCloudPrintingDialog()
{
    if (!m_pages)
        return pagesMissing("showCloudPrintingDialog");
    m_pages->showCloudPrintingDialog();
}

bool CFrontendController::connectToHostCorvathWebUrl()
{
    if (!m_probeManager) {
        m_probeManager = new QNetworkAccessManager(this);
        connect(m_probeManager, &QNetworkAccessManager::finished, this, &CFrontendController::onCheckHttpStatusReply);
    }
    // The probe still waiting has no say any more.
    if (m_probeReply) {
        // The pointer is cleared and the reply disconnected before abort, because abort signals at
        // once: onError would otherwise report false for the old probe. The manager's finished
        // signal still arrives, and onCheckHttpStatusReply then sees a foreign reply and only
        // deletes it.
        QNetworkReply *old = m_probeReply;
        m_probeReply = nullptr;
        old->disconnect(this);
        old->abort();
    }
    // Replaces the interval set in the constructor, so a changed probe time counts from the next
    // probe on.
    m_probeTimer.setInterval(g_probeTimeout);
    m_probeTimer.start();
    m_probeReported = false;
    // fromUserInput supplies a scheme when the configured address has none.
    const QUrl url = QUrl::fromUserInput(CKVAppSetting::GetInstance()->getSallowenUrl() + QStringLiteral("/httptest.txt"));
    QNetworkReply *reply = m_probeManager->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::errorOccurred, this, &CFrontendController::onError);
    m_probeReply = reply;
    return true;
}

void CFrontendController::reportProbe(bool reached)
{
    m_probeTimer.stop();
    if (m_probeReported)
        return;
    // Set before the signal goes out, so anything the receiver triggers finds this probe already
    // answered.
    m_probeReported = true;
    emit sigCheckHttpStatusFinished(reached);
}

void CFrontendController::onCheckHttpStatusReply(QNetworkReply *reply)
{
    // Comes before the checks because dropped and timed-out replies end here too and must also be
    // freed. Deletion is deferred, as the reply is still in the middle of signalling.
    reply->deleteLater();
    if (reply != m_probeReply)
        return;
    m_probeReply = nullptr;
    // A failed request signals twice: onError reports false first, then finished leads here and
    // must not report again.
    if (m_probeReported)
        return;
    if (reply->error() == QNetworkReply::NoError) {
        // At most 200 bytes go to the log, whatever the size of the page.
        writeLog(QStringLiteral("checkHttpStatus response: ") + QString::fromUtf8(reply->read(200)));
        reportProbe(true);
    } else {
        writeLog(QStringLiteral("checkHttpStatus response Error: ") + reply->errorString());
        reportProbe(false);
    }
}

void CFrontendController::onTimeout()
{
    writeLog(QStringLiteral("CFrontendController::onTimeout is called"));
    reportProbe(false);
    // A reply that comes later is not waited for.
    if (QNetworkReply *reply = m_probeReply) {
        // Cleared before abort, so the finished signal that abort causes is treated as a foreign
        // reply and only freed.
        m_probeReply = nullptr;
        reply->disconnect(this);
        reply->abort();
    }
}

void CFrontendController::onError(QNetworkReply::NetworkError code)
{
    // m_probeReply is left set: the finished signal that follows clears it and frees the reply.
    writeLog(QStringLiteral("checkHttpStatus error: ") + QString::number(int(code)));
    reportProbe(false);
}

void CFrontendController::showScalablePopWindow(float wRatio, float hRatio, const QString &url)
{
    if (!m_pages)
        return pagesMissing("showScalablePopWindow");
    m_pages->showScalablePopWindow(wRatio, hRatio, url);
}

void CFrontendController::showScalablePopWindowSized(const QString &url, int width, int height)
{
    if (!m_pages)
        return pagesMissing("showScalablePopWindow");
    m_pages->showScalablePopWindowSized(url, width, height);
}

// ---- the AI creation centre and the AI painting panel ----

void CFrontendController::showAigcCreatorCenterDialog()
{
    if (!m_pages)
        return pagesMissing("showAigcCreatorCenterDialog");
    m_pages->showAigcCreatorCenterDialog();
}

void CFrontendController::showAigcPaintingRight(bool bReload)
{
    if (!m_pages)
        return pagesMissing("showAigcPaintingRight");
    m_pages->showAigcPaintingRight(bReload);
}

void CFrontendController::upAiPaintingRight()
{
    if (m_pages)
        m_pages->upAiPaintingRight();
}

void CFrontendController::showOrHidAiPaintingRight(bool bShow)
{
    // Only a request to show needs an explanation to the user; hiding a panel that cannot exist is
    // already done.
    if (m_pages)
        m_pages->showOrHidAiPaintingRight(bShow);
    else if (bShow)
        pagesMissing("showOrHidAiPaintingRight");
}

void CFrontendController::aiPaintingSwitch(const QString &strType)
{
    if (m_pages)
        m_pages->aiPaintingSwitch(strType);
}

void CFrontendController::deleteAiWindowObjects()
{
    if (m_pages)
        m_pages->deleteAiWindowObjects();
}

void CFrontendController::buildTheLineArtData()
{
    // The line art and reference requests share one page call and differ only in this word.
    if (m_pages)
        m_pages->buildPaintingImageData(QStringLiteral("network"));
}

void CFrontendController::buildReferenceImageData()
{
    if (m_pages)
        m_pages->buildPaintingImageData(QStringLiteral("reference"));
}

void CFrontendController::showOrHidAigcDialog(bool bShow)
{
    if (m_pages)
        m_pages->showOrHidAigcDialog(bShow);
}

int CFrontendController::getPageIndex() const
{
    // Without pages the answer is 1, the editing page, not 0.
    return m_pages ? m_pages->getPageIndex() : 1;
}

void CFrontendController::setPageIndex(int index)
{
    if (m_pages)
        m_pages->setPageIndex(index);
}

// ---- the activity page and the enterprise account ----

void CFrontendController::showCorvathActivitieDialog()
{
    if (!m_pages)
        return pagesMissing("showCorvathActivitieDialog");
    m_pages->showCorvathActivitieDialog();
}

void CFrontendController::setActivitieIcon(const QString &iconUrl)
{
    m_activitieIcon = iconUrl;
    emit activitieIconChanged();
}

void CFrontendController::upLocalPictureToAlbum(const QString &localFilePath, const QString &activetyno,
                                                const QString &titleName)
{
    // Made once and kept, so the answer is connected a single time however many pictures are
    // uploaded.
    if (!m_httpApi) {
        m_httpApi = new CHttpApi(this);
        connect(m_httpApi, &CHttpApi::notifyUpLocalPicture, this, &CFrontendController::onUpLocalPicture);
    }
    m_httpApi->upLocalPicture(localFilePath, activetyno, titleName);
}

void CFrontendController::onUpLocalPicture(const QByteArray &strjson)
{
    // An answer that arrives when no pages are set is dropped.
    if (m_pages)
        m_pages->activityResult(strjson);
}

void CFrontendController::showGetEnterpriseAccountDialog()
{
    if (!m_pages)
        return pagesMissing("showGetEnterpriseAccountDialog");
    m_pages->showGetEnterpriseAccountDialog();
}

void CFrontendController::closeGetEnterpriseAccountDialog()
{
    if (m_pages)
        m_pages->closeGetEnterpriseAccountDialog();
}
