/*
 * Builds, places and shows the web dialogs and the painting panel over the main window, and hands
 * their pages the user's token and results. The cloud space, printing, creation centre and
 * painting views are built once and then reused, while the pop-up, activity and enterprise dialogs
 * are rebuilt on each call. Several pages get the token in their address and again through onLogin
 * when webLoadFinished fires, provided the page shown is still on its configured site. The pending
 * upload button, the page index and the loaded flag hold what the pages must wait for.
 */
#include "web/dialogs/FrontendPages.h"

#include "web/bridge/BridgeFront.h"
#include "web/dialogs/KVHomeSallowenSystem.h"
#include "web/dialogs/KVWebSallowenSystemDlg.h"
#include "web/dialogs/PartnerPagesController.h"

#include "ui/MQWebEngineView.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QWidget>

namespace {

QString translated(const char *key, const char *fallback)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QString text = QString::fromUtf8(fallback);
    // The fallback serves twice: as the default handed to getString() and as the result when there
    // is no translator.
    return translator ? translator->getString(QString::fromLatin1(key), text) : text;
}

QString encoded(const QString &value)
{
    // Without this, a value holding "&" or "+" would break up the query it is put into: "a+b&c"
    // becomes "a%2Bb%26c". The result is plain ASCII, so fromLatin1() loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// An answer for a page's script: JSON as it stands (written anew, so that
// nothing but JSON reaches the script), any other text as a string literal.
QString scriptValue(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // A QJsonDocument holds only an object or an array, so a bare word or empty input comes out
    // null and takes the string path below.
    if (!document.isNull())
        return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    const QString call = CPartnerPagesController::scriptCall(QString(), {QString::fromUtf8(json)});
    // With an empty function name the call is just the literal in brackets, and the cut takes
    // those off: ("ab") has 6 characters, and mid(1, 4) leaves "ab" with its quotes.
    return call.mid(1, call.size() - 2);
}

} // namespace

// The host is borrowed: it is not deleted here and is used without a null check, so it must be
// valid and outlive the calls made on this object.
CFrontendPages::CFrontendPages(IFrontendPagesHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CFrontendPages::~CFrontendPages()
{
    // The dialogs are made without being handed a parent, so they are deleted here. The overlay is
    // a child of the main window, which may have deleted it earlier; its pointer must be null by
    // then.
    delete m_cloudSpace;
    delete m_cloudPrinting;
    delete m_pop;
    delete m_creatorCenter;
    delete m_painting;
    delete m_activity;
    delete m_enterprise;
    delete m_overlay;
}

CKVWebSallowenSystemDlg *CFrontendPages::cloudSpaceDialog() const
{
    return m_cloudSpace;
}

CKVWebSallowenSystemDlg *CFrontendPages::cloudPrintingDialog() const
{
    return m_cloudPrinting;
}

CKVWebSallowenSystemDlg *CFrontendPages::popWindow() const
{
    return m_pop;
}

CKVWebSallowenSystemDlg *CFrontendPages::creatorCenterDialog() const
{
    return m_creatorCenter;
}

CKVHomeSallowenSystem *CFrontendPages::paintingPanel() const
{
    return m_painting;
}

CKVWebSallowenSystemDlg *CFrontendPages::activityDialog() const
{
    return m_activity;
}

CKVWebSallowenSystemDlg *CFrontendPages::enterpriseAccountDialog() const
{
    return m_enterprise;
}

QString CFrontendPages::userToken()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // An empty result stands for "not logged on". giveToken() and onCloudSpaceLoadFinished() stop
    // on it, while the addresses built here then carry an empty token parameter.
    return setting->getUserLogon() ? setting->getUserToken() : QString();
}

bool CFrontendPages::onConfiguredHost(const QUrl &url, const QString &base)
{
    // Scheme, host and port must all be equal, so a subdomain does not match. port() is -1 when
    // none is written: a site configured without a port differs from the same site shown with an
    // explicit 443. An empty or hostless base matches nothing.
    const QUrl configured(base);
    return configured.isValid() && !configured.host().isEmpty() && url.scheme() == configured.scheme()
           && url.host() == configured.host() && url.port() == configured.port();
}

void CFrontendPages::showDimOverlay(bool show)
{
    // Hiding comes before the window check, so it works even when the main window is gone.
    if (!show) {
        if (m_overlay)
            m_overlay->hide();
        return;
    }
    QWidget *window = m_host->mainWindow();
    if (!window)
        return;
    if (!m_overlay) {
        m_overlay = new QWidget(window);
        m_overlay->setObjectName(QStringLiteral("frontendDimOverlay"));
        // Makes the widget paint the background its style sheet sets: black at 192 of 255, about
        // three quarters opaque.
        m_overlay->setAttribute(Qt::WA_StyledBackground);
        m_overlay->setStyleSheet(QStringLiteral("QWidget { background-color: rgba(0,0,0,192);}"));
    }
    // The overlay does not follow the window's size by itself, so its geometry is taken anew on
    // each show.
    m_overlay->setGeometry(0, 0, window->width(), window->height());
    m_overlay->raise();
    m_overlay->show();
}

void CFrontendPages::centreOnWindow(QWidget *dialog, bool withWindowPosition)
{
    // The window is not checked here, so callers must have done that, and the dialog must already
    // have its final size. For a window 1920 wide at x = 100 and a dialog 1200 wide, x is 360, or
    // 460 with the window position added.
    QWidget *window = m_host->mainWindow();
    const int x = (window->width() - dialog->width()) / 2 + (withWindowPosition ? window->x() : 0);
    const int y = (window->height() - dialog->height()) / 2 + (withWindowPosition ? window->y() : 0);
    dialog->move(x, y);
}

void CFrontendPages::setBoundsToWindow(CKVWebSallowenSystemDlg *dialog)
{
    const QWidget *window = m_host->mainWindow();
    // The bounds are a copy of the window's place at this moment; a later move or resize of the
    // window does not change them until this is called again.
    dialog->setDragBounds(window->x(), window->y(), window->width(), window->height());
}

CKVWebSallowenSystemDlg *CFrontendPages::makeDialog(int w, int h, const QString &businessId)
{
    // The caller has to keep the dialog in a member, which the destructor then deletes. The main
    // window must exist, since the drag bounds are read from it.
    auto *dialog = new CKVWebSallowenSystemDlg(w, h, businessId, true);
    setBoundsToWindow(dialog);
    return dialog;
}

void CFrontendPages::giveToken(QWidget *view, const QString &base)
{
    const QString token = userToken();
    if (!view || token.isEmpty())
        return;
    auto *dialog = qobject_cast<CKVWebSallowenSystemDlg *>(view);
    auto *panel = qobject_cast<CKVHomeSallowenSystem *>(view);
    // A view of neither type yields an empty address, which onConfiguredHost() refuses. That is
    // why the last branch below can use panel without a check.
    const QUrl shown = dialog ? dialog->webView()->url() : panel ? panel->webView()->url() : QUrl();
    // A page the view was led to elsewhere gets nothing.
    if (!onConfiguredHost(shown, base)) {
        // Only the host is logged, cut to 100 characters, because the full address can hold the
        // token.
        writeLog(QStringLiteral("front-end pages: \"%1\" is not the configured site, no token given")
                     .arg(shown.host().left(100)));
        return;
    }
    const QString script = CPartnerPagesController::scriptCall(QStringLiteral("onLogin"), {token});
    if (dialog)
        dialog->runJavaScript(script);
    else
        panel->runJavaScript(script);
}

// ---- cloud space ----

void CFrontendPages::showCloudSpaceDialog(bool bShow, int openLabel, int imageNumber)
{
    if (!m_host->mainWindow())
        return;
    // loginGate() is asked only when nobody is logged on; if it returns false, nothing is opened.
    if (!CKVAppSetting::GetInstance()->getUserLogon() && !m_host->loginGate())
        return;
    // Kept because a page being loaded cannot take the button call yet; onCloudSpaceLoadFinished()
    // sends it from these two members.
    m_upButtonPending = bShow;
    m_upImageNumber = imageNumber;
    if (m_cloudSpace) {
        // The dialog exists already, so the button state goes straight to its page, which is not
        // loaded again.
        showOrHidCloudSpaceUpBtn(bShow, imageNumber);
    } else {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const int w = int(1445 * setting->getObjectWidthRatio());
        const int h = int(813 * setting->getObjectHeightRatio());
        m_cloudSpace = new CKVWebSallowenSystemDlg(w, h, QString(), true);
        connect(m_cloudSpace, &CKVWebSallowenSystemDlg::webLoadFinished, this, &CFrontendPages::onCloudSpaceLoadFinished);
        // Closing only hides the dialog, so the page keeps its state for the next show.
        connect(m_cloudSpace, &CKVWebSallowenSystemDlg::onCloseDlg, m_cloudSpace, &QWidget::hide);
        CKVWebSallowenSystemDlg *dialog = m_cloudSpace;
        // Logging out goes the same way as a close. The dialog is the context object, so the
        // connection ends when the dialog is deleted.
        connect(setting, &CKVAppSetting::afterUserLogout, dialog, [dialog] { emit dialog->onCloseDlg(); });
        setBoundsToWindow(m_cloudSpace);
        m_cloudSpace->loadUrl(setting->getAccountCenterUrl() + QStringLiteral("/#/front/Cloud?token=")
                                  + QString::fromLatin1(QUrl::toPercentEncoding(userToken()))
                                  + QStringLiteral("&vtype=kestrova"),
                              QString());
        m_cloudSpace->resize(w, h);
        centreOnWindow(m_cloudSpace, true);
    }
    m_cloudSpace->show();
    m_openCloudSpaceLabel = openLabel;
}

void CFrontendPages::onCloudSpaceLoadFinished()
{
    const QString token = userToken();
    if (!m_cloudSpace || token.isEmpty())
        return;
    // A page the cloud space was led to elsewhere gets nothing.
    if (!onConfiguredHost(m_cloudSpace->webView()->url(), CKVAppSetting::GetInstance()->getAccountCenterUrl())) {
        writeLog(QStringLiteral("cloud space: the page is not the account centre's, no token given"));
        return;
    }
    m_cloudSpace->runJavaScript(CPartnerPagesController::scriptCall(QStringLiteral("onLogin"), {token}));
    // Sent after the login call. Once the flag is cleared, a further load sends 0 unless
    // showCloudSpaceDialog() has set the flag again.
    showOrHidCloudSpaceUpBtn(m_upButtonPending, m_upImageNumber);
    m_upButtonPending = false;
}

void CFrontendPages::showOrHidCloudSpaceUpBtn(bool bShow, int imageNumber)
{
    // The flag travels as a number: true with 3 images gives showCloudUploadHere(1, 3). Without a
    // dialog the call does nothing.
    if (m_cloudSpace)
        m_cloudSpace->runJavaScript(QStringLiteral("showCloudUploadHere(%1, %2)").arg(bShow ? 1 : 0).arg(imageNumber));
}

void CFrontendPages::showOrHidCloudSpace(bool bShow)
{
    // Acts on an existing dialog only; showCloudSpaceDialog() is what builds one.
    if (!m_cloudSpace)
        return;
    if (bShow) {
        showDimOverlay(true);
        m_cloudSpace->show();
    } else {
        showDimOverlay(false);
        m_cloudSpace->hide();
    }
    // The real-time AI windows go the opposite way: hidden while the cloud space is up, back when
    // it is hidden.
    m_host->showRealTimeAIWindows(!bShow);
}

// ---- pop-ups and cloud printing ----

void CFrontendPages::showScalablePopWindow(float wRatio, float hRatio, const QString &url)
{
    QWidget *window = m_host->mainWindow();
    if (!window)
        return;
    writeLog(QStringLiteral("MainWindowSize: %1 x %2").arg(window->width()).arg(window->height()));
    // The ratios are percentages of the window: 50 on a window 1920 wide gives 960. Fractions of a
    // pixel are cut off.
    showScalablePopWindowSized(url, int(float(window->width()) * wRatio / 100.0f),
                               int(float(window->height()) * hRatio / 100.0f));
}

void CFrontendPages::showScalablePopWindowSized(const QString &url, int width, int height)
{
    if (!m_host->mainWindow())
        return;
    // One pop-up at a time: the previous one is deleted even if it is still showing.
    delete m_pop;
    m_pop = new CKVWebSallowenSystemDlg(width, height, QStringLiteral("webNewUserRight"), true);
    m_pop->setTitle(QString());
    setBoundsToWindow(m_pop);
    // Outside online mode the dialog still opens, but with an empty address.
    m_pop->loadUrl(CKVAppSetting::GetInstance()->isOnlineMode() ? url : QString(), QString());
    m_pop->resize(width, height);
    centreOnWindow(m_pop, false);
    // Returns only when the pop-up is closed. The closed dialog stays in m_pop until the next call
    // or the destructor deletes it.
    m_pop->exec();
}

void CFrontendPages::showCloudPrintingDialog()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float wr = setting->getObjectWidthRatio();
    // Both sides use the width ratio, which keeps the dialog at 3:2: a ratio of 0.5 gives 600 x
    // 400.
    if (!m_cloudPrinting)
        m_cloudPrinting = new CKVWebSallowenSystemDlg(int(1200 * wr), int(800 * wr), QStringLiteral("weSallowenLogin1"), true);
    if (!m_host->mainWindow())
        return;
    if (!setting->getUserLogon()) {
        m_host->showLoginPage();
        return;
    }
    m_cloudPrinting->setTitle(translated("IDS_SHORTCUTS_CLOUD_PRINT", "Cloud print"));
    setBoundsToWindow(m_cloudPrinting);
    // The dialog is reused but its page is loaded on each show, unlike the cloud space page.
    m_cloudPrinting->loadUrl(setting->isOnlineMode()
                                 ? setting->getCloudPrintingUrl() + QStringLiteral("/?channelcode=\u201dkestrovaforzindle")
                                 : QString(),
                             QString());
    m_cloudPrinting->resize(int(1200 * wr), int(800 * wr));
    centreOnWindow(m_cloudPrinting, false);
    // exec() blocks in its own event loop, so the shortcuts are off for just as long as the dialog
    // is open. An early return between these two calls would leave them off.
    m_host->setShortcutsEnabled(false);
    m_cloudPrinting->exec();
    m_host->setShortcutsEnabled(true);
}

// ---- the AI creation centre and the AI painting panel ----

void CFrontendPages::showAigcCreatorCenterDialog()
{
    if (!m_host->mainWindow())
        return;
    if (!CKVAppSetting::GetInstance()->getUserLogon() && !m_host->loginGate())
        return;
    if (!m_creatorCenter) {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const int w = int(1728 * setting->getObjectWidthRatio());
        const int h = int(972 * setting->getObjectHeightRatio());
        m_creatorCenter = makeDialog(w, h, QString());
        CKVWebSallowenSystemDlg *dialog = m_creatorCenter;
        // Runs at the end of every load, so a reloaded page gets the token again, and giveToken()
        // checks the site each time.
        connect(dialog, &CKVWebSallowenSystemDlg::webLoadFinished, this,
                [this, dialog] { giveToken(dialog, CKVAppSetting::GetInstance()->getAigcWebUrl()); });
        // A plain hide is not enough here: the overlay and the real-time AI windows changed by the
        // show have to be put back too.
        connect(dialog, &CKVWebSallowenSystemDlg::onCloseDlg, this, &CFrontendPages::onCloseAigcCreatorCenterDialog);
        connect(setting, &CKVAppSetting::afterUserLogout, dialog, [dialog] { emit dialog->onCloseDlg(); });
        dialog->loadUrl(setting->getAigcWebUrl() + QStringLiteral("/#/making?version=v3&token=") + encoded(userToken())
                            + QStringLiteral("&from=pcWeb"),
                        QString());
        dialog->setAttribute(Qt::WA_StyledBackground);
        dialog->resize(w, h);
        centreOnWindow(dialog, true);
    }
    showDimOverlay(true);
    m_creatorCenter->show();
    m_host->showRealTimeAIWindows(false);
}

void CFrontendPages::onCloseAigcCreatorCenterDialog()
{
    if (m_host->mainWindow())
        showDimOverlay(false);
    if (m_creatorCenter)
        m_creatorCenter->hide();
    // Undoes the hiding done by showAigcCreatorCenterDialog(), even when the dialog itself is
    // already gone.
    m_host->showRealTimeAIWindows(true);
}

QRect CFrontendPages::paintingPanelRect(const QSize &window)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // The panel is a strip at the right edge, 360 wide and starting 130 from the top, both scaled.
    // Its size is taken from the truncated x and y, so it ends exactly at the window's edges: 1920
    // x 1080 at ratio 1 gives x 1560, y 130, 360 x 950.
    const int x = int(window.width() - 360 * setting->getObjectWidthRatio());
    const int y = int(130 * setting->getObjectHeightRatio());
    return QRect(x, y, window.width() - x, window.height() - y);
}

void CFrontendPages::showAigcPaintingRight(bool bReload)
{
    QWidget *window = m_host->mainWindow();
    if (!window)
        return;
    // Read before the panel is made: a new panel has no page to reload and must take the loadUrl()
    // branch even when bReload is set.
    const bool existed = m_painting;
    if (!m_painting) {
        const QRect place = paintingPanelRect(window->size());
        m_painting = new CKVHomeSallowenSystem(place.x(), place.y(), place.width(), place.height(), false, window);
        // The lock set here is lifted by onAigcPaintingLoadFinished(), and there only when the
        // page index is 1.
        m_host->setWebKeyLock(true);
        connect(m_painting, &CKVHomeSallowenSystem::webLoadFinished, this, &CFrontendPages::onAigcPaintingLoadFinished);
    }
    if (bReload && existed)
        m_painting->reload();
    else
        m_painting->loadUrl(CKVAppSetting::GetInstance()->getAigcWebUrl() + QStringLiteral("/#/creating?token=")
                                + encoded(userToken()) + QStringLiteral("&from=pc"),
                            QString());
    m_painting->show();
}

void CFrontendPages::onAigcPaintingLoadFinished()
{
    // Set before anything else, because buildPaintingImageData() below sends nothing while it is
    // false.
    m_aiPageLoaded = true;
    if (!m_painting)
        return;
    giveToken(m_painting, CKVAppSetting::GetInstance()->getAigcWebUrl());
    const QString type = m_host->materialType();
    if (type == QLatin1String("LineArtColor")) {
        buildPaintingImageData(QStringLiteral("network"));
    } else if (type == QLatin1String("PicMakePic") || type == QLatin1String("PicMakePicKey")) {
        // The page is switched to its picture mode first; only "PicMakePicKey" then also sends the
        // reference call.
        aiPaintingSwitch(QStringLiteral("imgtoimg"));
        if (type == QLatin1String("PicMakePicKey"))
            buildPaintingImageData(QStringLiteral("reference"));
    }
    if (m_pageIndex == 1)
        m_host->setWebKeyLock(false);
}

void CFrontendPages::upAiPaintingRight()
{
    QWidget *window = m_host->mainWindow();
    if (!m_painting || !window)
        return;
    // Recomputes the place from the window's present size, since nothing here ties the panel to
    // the window's edges. The web view inside is sized along with the panel.
    const QRect place = paintingPanelRect(window->size());
    m_painting->move(place.topLeft());
    m_painting->resizeView(place.width(), place.height());
    m_painting->resize(place.size());
    if (m_aiPageLoaded && m_pageIndex == 1)
        m_painting->show();
}

void CFrontendPages::showOrHidAiPaintingRight(bool bShow)
{
    if (!bShow) {
        if (m_painting)
            m_painting->hide();
        return;
    }
    // The first show builds the panel whatever the page index is. After that it comes up only on
    // index 1, and upAiPaintingRight() also waits for the page to have loaded.
    if (!m_painting)
        showAigcPaintingRight(false);
    else if (m_pageIndex == 1)
        upAiPaintingRight();
}

void CFrontendPages::aiPaintingSwitch(const QString &strType)
{
    if (m_painting)
        m_painting->runJavaScript(CPartnerPagesController::scriptCall(QStringLiteral("menuChange"), {strType}));
}

void CFrontendPages::buildPaintingImageData(const QString &type)
{
    // A request made before the page has loaded is dropped, not queued; the load handler makes its
    // own from the material type.
    if (!m_painting || !m_aiPageLoaded)
        return;
    // Building the argument as JSON takes care of quoting: "network" gives
    // imgInfoByPc({"type":"network"}).
    const QJsonObject data{{QStringLiteral("type"), type}};
    m_painting->runJavaScript(QStringLiteral("imgInfoByPc(%1)")
                                  .arg(QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))));
}

void CFrontendPages::deleteAiWindowObjects()
{
    // The members are not reset by hand, yet other methods test them for null, so they must be
    // pointers that clear themselves when their object is deleted.
    delete m_creatorCenter;
    delete m_painting;
    // Has to go with the panel: left true, it would let calls through to a new panel whose page
    // has not loaded.
    m_aiPageLoaded = false;
    delete m_cloudSpace;
}

void CFrontendPages::setPageIndex(int index)
{
    // Without a panel the index is ignored and the old value stays; deleteAiWindowObjects() does
    // not reset it either.
    if (m_painting)
        m_pageIndex = index;
}

void CFrontendPages::showOrHidAigcDialog(bool bShow)
{
    // Switches the real-time AI windows only; the creation centre dialog is left as it is.
    m_host->showRealTimeAIWindows(bShow);
}

// ---- the activity page and the enterprise account ----

void CFrontendPages::showCorvathActivitieDialog()
{
    if (!m_host->mainWindow())
        return;
    if (!CKVAppSetting::GetInstance()->getUserLogon() && !m_host->loginGate())
        return;
    // Deleted before the address is checked, so a refused address leaves no activity dialog at
    // all.
    delete m_activity;
    // The address comes from the back end's parameters: only a page on one
    // of the configured sites is opened with the token.
    const QString address = m_host->activityAddress();
    if (!CBridgeFront::urlAllows(QUrl(address), CBridgeFront::Kind::BackEnd)) {
        writeLog(QStringLiteral("activity page: \"%1\" is not on a configured site, not opened")
                     .arg(QUrl(address).host().left(100)));
        return;
    }
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int w = int(950 * setting->getObjectWidthRatio());
    const int h = int(750 * setting->getObjectHeightRatio());
    m_activity = makeDialog(w, h, QStringLiteral("weSallowenLogin"));
    // Shown without blocking, so this method returns while the page is open and activityResult()
    // can answer it later.
    m_activity->setModal(false);
    // The token is appended with "&", so the address must already contain a query.
    m_activity->loadUrl(address + QStringLiteral("&token=") + encoded(userToken()), QString());
    m_activity->resize(w, h);
    centreOnWindow(m_activity, false);
    m_activity->show();
}

void CFrontendPages::activityResult(const QByteArray &json)
{
    if (!m_activity)
        return;
    // Tests the page shown now, not the address first opened, as the view may have moved on since.
    if (!CBridgeFront::urlAllows(m_activity->webView()->url(), CBridgeFront::Kind::BackEnd)) {
        writeLog(QStringLiteral("activity page: the page is not on a configured site, no result given"));
        return;
    }
    m_activity->runJavaScript(QStringLiteral("getJsonDataRes(%1)").arg(scriptValue(json)));
}

void CFrontendPages::showGetEnterpriseAccountDialog()
{
    if (!m_host->mainWindow())
        return;
    delete m_enterprise;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int w = int(465 * setting->getObjectWidthRatio());
    const int h = int(520 * setting->getObjectHeightRatio());
    m_enterprise = makeDialog(w, h, QString());
    // Must be connected before exec(), which does not return until the dialog is closed; the login
    // page comes back through this signal.
    connect(m_enterprise, &CKVWebSallowenSystemDlg::onCloseDlg, this, [this] { m_host->reshowLoginPage(); });
    // The enterprise-account page lies on the account centre.
    m_enterprise->loadUrl(setting->getAccountCenterUrl() + QStringLiteral("/#/front/applyorganizeuser?id=")
                              + encoded(setting->getEnterpriseCode()) + QStringLiteral("&info=")
                              + encoded(setting->getEnterprise()),
                          QString());
    m_enterprise->resize(w, h);
    centreOnWindow(m_enterprise, true);
    m_enterprise->exec();
}

void CFrontendPages::closeGetEnterpriseAccountDialog()
{
    // Closed once: the login page comes back once.
    if (m_enterprise && m_enterprise->isVisible())
        m_enterprise->close();
}
