#include "web/dialogs/FrontendPages.h"

#include "web/dialogs/KVWebSallowenSystemDlg.h"
#include "web/dialogs/PartnerPagesController.h"

#include "ui/MQWebEngineView.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QUrl>
#include <QWidget>

namespace {

QString translated(const char *key, const char *fallback)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QString text = QString::fromUtf8(fallback);
    return translator ? translator->getString(QString::fromLatin1(key), text) : text;
}

} // namespace

CFrontendPages::CFrontendPages(IFrontendPagesHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CFrontendPages::~CFrontendPages()
{
    delete m_cloudSpace;
    delete m_cloudPrinting;
    delete m_pop;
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

QString CFrontendPages::userToken()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    return setting->getUserLogon() ? setting->getUserToken() : QString();
}

bool CFrontendPages::onConfiguredHost(const QUrl &url, const QString &base)
{
    const QUrl configured(base);
    return configured.isValid() && !configured.host().isEmpty() && url.scheme() == configured.scheme()
           && url.host() == configured.host() && url.port() == configured.port();
}

void CFrontendPages::showDimOverlay(bool show)
{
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
        m_overlay->setAttribute(Qt::WA_StyledBackground);
        m_overlay->setStyleSheet(QStringLiteral("QWidget { background-color: rgba(0,0,0,192);}"));
    }
    m_overlay->setGeometry(0, 0, window->width(), window->height());
    m_overlay->raise();
    m_overlay->show();
}

void CFrontendPages::centreOnWindow(QWidget *dialog, bool withWindowPosition)
{
    QWidget *window = m_host->mainWindow();
    const int x = (window->width() - dialog->width()) / 2 + (withWindowPosition ? window->x() : 0);
    const int y = (window->height() - dialog->height()) / 2 + (withWindowPosition ? window->y() : 0);
    dialog->move(x, y);
}

void CFrontendPages::setBoundsToWindow(CKVWebSallowenSystemDlg *dialog)
{
    const QWidget *window = m_host->mainWindow();
    dialog->setDragBounds(window->x(), window->y(), window->width(), window->height());
}

// ---- cloud space ----

void CFrontendPages::showCloudSpaceDialog(bool bShow, int openLabel, int imageNumber)
{
    if (!m_host->mainWindow())
        return;
    if (!CKVAppSetting::GetInstance()->getUserLogon() && !m_host->loginGate())
        return;
    m_upButtonPending = bShow;
    m_upImageNumber = imageNumber;
    if (m_cloudSpace) {
        showOrHidCloudSpaceUpBtn(bShow, imageNumber);
    } else {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const int w = int(1445 * setting->getObjectWidthRatio());
        const int h = int(813 * setting->getObjectHeightRatio());
        m_cloudSpace = new CKVWebSallowenSystemDlg(w, h, QString(), true);
        connect(m_cloudSpace, &CKVWebSallowenSystemDlg::webLoadFinished, this, &CFrontendPages::onCloudSpaceLoadFinished);
        connect(m_cloudSpace, &CKVWebSallowenSystemDlg::onCloseDlg, m_cloudSpace, &QWidget::hide);
        CKVWebSallowenSystemDlg *dialog = m_cloudSpace;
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
    showOrHidCloudSpaceUpBtn(m_upButtonPending, m_upImageNumber);
    m_upButtonPending = false;
}

void CFrontendPages::showOrHidCloudSpaceUpBtn(bool bShow, int imageNumber)
{
    if (m_cloudSpace)
        m_cloudSpace->runJavaScript(QStringLiteral("showCloudUploadHere(%1, %2)").arg(bShow ? 1 : 0).arg(imageNumber));
}

void CFrontendPages::showOrHidCloudSpace(bool bShow)
{
    if (!m_cloudSpace)
        return;
    if (bShow) {
        showDimOverlay(true);
        m_cloudSpace->show();
    } else {
        showDimOverlay(false);
        m_cloudSpace->hide();
    }
    m_host->showRealTimeAIWindows(!bShow);
}

// ---- pop-ups and cloud printing ----

void CFrontendPages::showScalablePopWindow(float wRatio, float hRatio, const QString &url)
{
    QWidget *window = m_host->mainWindow();
    if (!window)
        return;
    writeLog(QStringLiteral("MainWindowSize: %1 x %2").arg(window->width()).arg(window->height()));
    showScalablePopWindowSized(url, int(float(window->width()) * wRatio / 100.0f),
                               int(float(window->height()) * hRatio / 100.0f));
}

void CFrontendPages::showScalablePopWindowSized(const QString &url, int width, int height)
{
    if (!m_host->mainWindow())
        return;
    delete m_pop;
    m_pop = new CKVWebSallowenSystemDlg(width, height, QStringLiteral("webNewUserRight"), true);
    m_pop->setTitle(QString());
    setBoundsToWindow(m_pop);
    m_pop->loadUrl(CKVAppSetting::GetInstance()->isOnlineMode() ? url : QString(), QString());
    m_pop->resize(width, height);
    centreOnWindow(m_pop, false);
    m_pop->exec();
}

void CFrontendPages::showCloudPrintingDialog()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float wr = setting->getObjectWidthRatio();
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
    m_cloudPrinting->loadUrl(setting->isOnlineMode()
                                 ? setting->getCloudPrintingUrl() + QStringLiteral("/?channelcode=\u201dkestrovaforzindle")
                                 : QString(),
                             QString());
    m_cloudPrinting->resize(int(1200 * wr), int(800 * wr));
    centreOnWindow(m_cloudPrinting, false);
    m_host->setShortcutsEnabled(false);
    m_cloudPrinting->exec();
    m_host->setShortcutsEnabled(true);
}
