/*
 * Runs two views of the partner platform: a modal search dialog, kept between showings, and a home
 * panel inside the main window, dropped when its load fails or the home page is left. Both start
 * from an address made by pageUrl and are later told of logins by script. The network and status
 * slots decide whether the home panel may appear. A picture clicked in a page goes to the host, to
 * be saved or queued for download.
 */
#include "web/dialogs/PartnerPagesController.h"

#include "web/dialogs/KVHomeSallowenSystem.h"
#include "web/dialogs/KVWebSallowenSystemDlg.h"
#include "web/dialogs/PartnerPagesHost.h"

#include "ui/MQWebEngineView.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kEntryHome = QStringLiteral("home");
const QString kEntryResources = QStringLiteral("resources");
// The home view starts under the window's header bar (56 design pixels high)
// and beside the home page's left column.
constexpr int kHeaderHeight = 56;

// Empty while nobody is logged on, so an address built then carries an empty token.
QString partnerToken()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    return setting->getUserLogon() ? setting->getUserToken() : QString();
}

bool samePlace(const QUrl &a, const QUrl &b)
{
    // An address without a port reports -1, so one that spells out its scheme's default port does
    // not match one that omits it.
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

} // namespace

CPartnerPagesController::CPartnerPagesController(IPartnerPagesHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CPartnerPagesController::~CPartnerPagesController()
{
    // The search dialog has no parent and must be deleted here, while the home panel is a child of
    // the host's window.
    delete m_search;
}

bool CPartnerPagesController::isSallowenDialog() const
{
    return m_search != nullptr;
}

CKVHomeSallowenSystem *CPartnerPagesController::homeView() const
{
    return m_home;
}

CKVWebSallowenSystemDlg *CPartnerPagesController::searchDialog() const
{
    return m_search;
}

// Builds a call whose arguments cannot break out of their quotes: onLogin with a"b and v3 becomes
// onLogin("a\"b","v3"). No arguments give empty parentheses.
QString CPartnerPagesController::scriptCall(const QString &function, const QStringList &arguments)
{
    QJsonArray values;
    for (const QString &argument : arguments)
        values.append(argument);
    // A JSON array of strings is a list of script string literals.
    QString list = QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
    // Takes off the array's square brackets.
    list = list.mid(1, list.size() - 2);
    // JSON allows these two line separators raw inside a string, but older script engines end the
    // line there, which would break the literal.
    list.replace(QChar(0x2028), QStringLiteral("\\u2028")).replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return function + QLatin1Char('(') + list + QLatin1Char(')');
}

// Gives the last part of the address's path, without the query: /a/cat.png?x=1 yields cat.png. An
// empty result means no usable name, as for a path ending in a slash; dot names and backslashes
// are refused because the name is appended to a folder.
QString CPartnerPagesController::clickedFileName(const QString &imageUrl)
{
    const QString name = QUrl(imageUrl).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('\\')))
        return QString();
    return name;
}

// Reads the class, token and terminal code at the time of the call, so m_classId must be set
// first. A later login does not alter an address already loaded; pushLogin covers that.
QString CPartnerPagesController::pageUrl(const QString &page) const
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    return setting->getSallowenUrl() + QStringLiteral("/#/front/") + page + QStringLiteral("?token=") + partnerToken()
           + QStringLiteral("&&classid=") + m_classId + QStringLiteral("&&checkcode=") + setting->getTerminalCode();
}

void CPartnerPagesController::pushLogin(QObject *view, const QUrl &shown)
{
    if (!view || !CKVAppSetting::GetInstance()->getUserLogon())
        return;
    // The token goes only to the platform's own pages, never to a page a link led to.
    if (!samePlace(shown, QUrl(CKVAppSetting::GetInstance()->getSallowenUrl())))
        return;
    const QString script = scriptCall(QStringLiteral("onLogin"), {partnerToken(), QStringLiteral("v3")});
    // The two view types share no base with runJavaScript, hence the casts.
    if (auto *home = qobject_cast<CKVHomeSallowenSystem *>(view))
        home->runJavaScript(script);
    else if (auto *search = qobject_cast<CKVWebSallowenSystemDlg *>(view))
        search->runJavaScript(script);
}

void CPartnerPagesController::runSearch()
{
    m_entryMode = kEntryResources;
    // Blocks until the dialog ends, so the resources mode holds just while it is open.
    m_search->exec();
    m_entryMode = kEntryHome;
}

void CPartnerPagesController::loadSallowenSystem()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int w = int(1280 * setting->getObjectWidthRatio());
    const int h = int(768 * setting->getObjectHeightRatio());
    m_search = new CKVWebSallowenSystemDlg(w, h, QStringLiteral("weSallowenLogin"), true);
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QString title = QStringLiteral("Sallowen System");
    m_search->setTitle(translator ? translator->getString(QStringLiteral("IDS_DIALOG_SALLOWEN_SYSTEM"), title) : title);
    const QRect window = m_host->windowGeometry();
    m_search->setDragBounds(window.x(), window.y(), window.width(), window.height());
    m_search->loadUrl(pageUrl(QStringLiteral("Search")), QString());
    // Centred by the window's size: in 1920 x 1080 at ratio 1 the dialog lands at 320, 156.
    m_search->setGeometry((window.width() - w) / 2, (window.height() - h) / 2, w, h);
    runSearch();
}

void CPartnerPagesController::showSallowenSystem(const QString &strClassType)
{
    const bool changed = m_classId != strClassType;
    // Stored before the dialog is built, because the first address already contains the class.
    if (changed)
        m_classId = strClassType;
    if (!m_search) {
        loadSallowenSystem();
        return;
    }
    // The kept page may have been loaded under another login, so it gets the current token before
    // the class change and before exec() blocks.
    pushLogin(m_search, m_search->webView()->url());
    if (changed)
        m_search->runJavaScript(scriptCall(QStringLiteral("letGo"), {m_classId}));
    runSearch();
}

void CPartnerPagesController::execSallowenSystem()
{
    if (m_search)
        runSearch();
}

// Reached after a home page load, after a user login and from upHomeSallowenSystem; pushLogin
// sends nothing when nobody is logged on or the view shows another site.
void CPartnerPagesController::onLoginSallowenSystem()
{
    if (m_search)
        pushLogin(m_search, m_search->webView()->url());
    if (m_home)
        pushLogin(m_home, m_home->webView()->url());
}

void CPartnerPagesController::offLoginSallowenSystem()
{
    // Carries no token, so it goes to whatever page the views show.
    const QString script = QStringLiteral("offLogin()");
    if (m_search)
        m_search->runJavaScript(script);
    if (m_home)
        m_home->runJavaScript(script);
}

void CPartnerPagesController::showHomeSallowenSystem(bool bReload, bool bShow)
{
    bool created = false;
    if (!m_home) {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const float wr = setting->getObjectWidthRatio();
        const float hr = setting->getObjectHeightRatio();
        m_home = new CKVHomeSallowenSystem(int(354 * wr), int(kHeaderHeight * hr),
                                           int(setting->getScreenWidth() - 356 * wr),
                                           setting->getScreenHeight(), true, m_host->window());
        connect(m_home, &CKVHomeSallowenSystem::webLoadFinished, this, &CPartnerPagesController::onLoginSallowenSystem);
        // With the panel as context, the connection ends when the panel is deleted, and a new
        // panel does not add to old ones.
        connect(setting, &CKVAppSetting::afterUserLogin, m_home, [this] { onLoginSallowenSystem(); });
        connect(m_home, &CKVHomeSallowenSystem::webLoadState, this, &CPartnerPagesController::doHomeSallowenSystem);
        created = true;
    }
    // A new panel has nothing to reload, so it loads the address even when a reload was asked for.
    if (!bReload || created)
        m_home->loadUrl(pageUrl(QStringLiteral("indexVisualHome")), QString());
    else
        m_home->reload();
    if (bShow) {
        if (m_home->isHidden()) {
            m_home->show();
            // Over the window's own page views, under its dialogs.
            m_home->raise();
            // Raising the panel would otherwise leave an open dialog of the window covered.
            if (m_host->hasVisibleDialog())
                m_host->raiseVisibleDialogs();
        }
        m_entryMode = kEntryHome;
    } else if (m_home->isVisible()) {
        m_home->hide();
    }
}

void CPartnerPagesController::upHomeSallowenSystem()
{
    if (!m_home) {
        if (!m_reachable)
            return;
        // Builds and loads the panel first; the lines below then fit it to the window's present
        // size.
        showHomeSallowenSystem(false, true);
    }
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int x = int(356 * setting->getObjectWidthRatio());
    const int y = int(kHeaderHeight * setting->getObjectHeightRatio());
    const QRect window = m_host->windowGeometry();
    const int w = window.width() - x;
    const int h = window.height() - y;
    m_home->setGeometry(x, y, w, h);
    m_home->resize(w, h);
    // The panel has no layout, so its inner view must be resized separately. A 1600 x 900 window
    // at ratio 1 gives both 1244 x 844.
    m_home->resizeView(w, h);
    if (m_home->isHidden()) {
        m_home->show();
        m_home->raise();
    }
    m_entryMode = kEntryHome;
    // The login may have changed while the panel was hidden.
    onLoginSallowenSystem();
}

void CPartnerPagesController::leaveHomePage()
{
    if (!m_home)
        return;
    CKVHomeSallowenSystem *home = m_home;
    // Cleared before closing, so anything that runs during close() already finds no panel.
    m_home = nullptr;
    home->close();
    home->deleteLater();
}

// Drops the panel after a failed load; a successful one changes nothing.
void CPartnerPagesController::doHomeSallowenSystem(bool bState)
{
    if (bState || !m_home)
        return;
    // The next show makes the view afresh.
    CKVHomeSallowenSystem *home = m_home;
    m_home = nullptr;
    home->close();
    // This slot runs inside a signal of the panel itself, so deletion has to wait for the event
    // loop.
    home->deleteLater();
}

// Returns true only when the network is up and online mode is on. Otherwise the platform counts as
// unreachable until onCheckHttpStatusFinished reports it again, and the panel is hidden but kept.
bool CPartnerPagesController::followNetwork(bool isOnline, bool onlineMode)
{
    if (isOnline && onlineMode)
        return true;
    m_reachable = false;
    if (m_home && m_home->isVisible())
        m_home->hide();
    return false;
}

void CPartnerPagesController::onCheckHttpStatusFinished(bool bHttpStatus)
{
    // Reached while another main page is current, the view waits for the
    // home page (see leaveHomePage).
    m_reachable = bHttpStatus;
    // A failed check only records the state; a panel already shown stays as it is.
    if (bHttpStatus && m_host->mainPageIndex() == 0)
        showHomeSallowenSystem(false, true);
}

void CPartnerPagesController::onClickUrl(const QString &imageType, const QString &imageUrl)
{
    const QString objectId = m_host->selectedObjectId();
    // The picture is tied to the selected object, so without one nothing is created or fetched.
    if (objectId.isEmpty())
        return;
    const QVariantMap params{{QStringLiteral("obj_id"), objectId}, {QStringLiteral("imageType"), imageType}};
    const QString folder = m_host->dataPath() + QStringLiteral("image/");
    QDir().mkpath(folder);
    const QString name = clickedFileName(imageUrl);
    // This one name is not downloaded: the host saves the original image data itself.
    if (name == QLatin1String("original-image.jpg")) {
        m_host->saveOriginalImageData(imageType);
        return;
    }
    if (name.isEmpty()) {
        writeLog(QStringLiteral("onClickUrl: the address names no picture"));
        return;
    }
    // The file keeps the name from its address, so two pictures with the same name get the same
    // target path.
    m_host->queueDownload(folder + name, imageUrl, params);
}
