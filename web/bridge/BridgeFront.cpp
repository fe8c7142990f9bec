/*
 * Stands between a web page and the shared BridgeJS and decides call by call whether the page may
 * use a slot. A slot names its kind to check(), which has the page's current address compared with
 * the site lists, and on success the call is forwarded with its arguments unchanged. The lists
 * come from the settings unless setOrigins() has fixed them for the whole process. The content
 * property and the slots whose BridgeJS side does nothing or answers a constant are forwarded
 * without a check.
 */
#include "web/bridge/BridgeFront.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "web/bridge/BridgeJS.h"

#include <QWebChannel>
#include <QWebEnginePage>

#include <optional>

namespace {

// No value means that the settings decide. The static is shared by the fronts of the process, so a
// change also applies to pages that are already open.
std::optional<CBridgeOrigins> &fixedOrigins()
{
    static std::optional<CBridgeOrigins> origins;
    return origins;
}

int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // A missing port becomes the scheme's default, so an https address without a port equals one
    // that writes 443. Other schemes without a port give -1.
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

bool onAny(const QUrl &page, const QList<QUrl> &sites)
{
    for (const QUrl &site : sites) {
        if (CBridgeOrigins::sameOrigin(page, site))
            return true;
    }
    return false;
}

BridgeJS *bridge()
{
    return BridgeJS::GetInstance();
}

} // namespace

CBridgeOrigins CBridgeOrigins::fromSettings()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    CBridgeOrigins origins;
    for (const QString &site : {setting->getBackEndUrl(), setting->getAigcWebUrl(), setting->getCloudPrintingUrl(),
                                setting->getAccountCenterUrl()}) {
        if (!site.isEmpty())
            origins.backEnd << QUrl(site);
    }
    // An unset partner address leaves the list empty; onAny() then finds no match and the partner
    // slots are refused.
    if (!setting->getSallowenUrl().isEmpty())
        origins.partner << QUrl(setting->getSallowenUrl());
    return origins;
}

bool CBridgeOrigins::sameOrigin(const QUrl &page, const QUrl &site)
{
    // A page without a host, such as a blank page or a local file, belongs to no site.
    if (!page.isValid() || !site.isValid() || page.host().isEmpty())
        return false;
    const QString scheme = page.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    // The whole host must match: a subdomain of a site is another origin, and so is the same host
    // over http when the site uses https. Path and query play no part.
    return scheme == site.scheme().toLower() && page.host().compare(site.host(), Qt::CaseInsensitive) == 0
           && portOf(page) == portOf(site);
}

CBridgeFront::CBridgeFront(QWebEnginePage *page, QObject *parent)
    : QObject(parent)
    , m_page(page)
{
    // Signal to signal: the fronts share one BridgeJS, so a text set through one page is announced
    // to the pages of the others too.
    connect(bridge(), &BridgeJS::contentChanged, this, &CBridgeFront::contentChanged);
}

QWebChannel *CBridgeFront::install(QWebEnginePage *page, QObject *owner)
{
    auto *channel = new QWebChannel(owner);
    // The front is a child of the channel and the channel a child of owner, so deleting owner
    // removes both. The page does not take ownership of the channel, so owner has to live as long
    // as the page needs the bridge.
    channel->registerObject(QStringLiteral("bridge"), new CBridgeFront(page, channel));
    page->setWebChannel(channel);
    return channel;
}

void CBridgeFront::setOrigins(const CBridgeOrigins &origins)
{
    fixedOrigins() = origins;
}

void CBridgeFront::useSettingsOrigins()
{
    fixedOrigins().reset();
}

bool CBridgeFront::allows(Kind kind) const
{
    // Settled before the page pointer is looked at, so this kind holds even after the page is
    // gone, while the other kinds are refused then.
    if (kind == Kind::AnyPage)
        return true;
    return m_page && urlAllows(m_page->url(), kind);
}

bool CBridgeFront::urlAllows(const QUrl &url, Kind kind)
{
    const CBridgeOrigins origins = fixedOrigins() ? *fixedOrigins() : CBridgeOrigins::fromSettings();
    switch (kind) {
    case Kind::BackEnd:
        return onAny(url, origins.backEnd);
    case Kind::Partner:
        return onAny(url, origins.partner);
    case Kind::OurSites:
        return onAny(url, origins.backEnd) || onAny(url, origins.partner);
    case Kind::AnyPage:
        break;
    }
    return true;
}

bool CBridgeFront::check(Kind kind, const char *slot) const
{
    if (allows(kind))
        return true;
    // The page may be gone by now, which is itself a reason for a refusal. The host is cut to 100
    // characters so that a long one cannot fill the log.
    const QString host = m_page ? m_page->url().host() : QString();
    writeLog(QStringLiteral("bridge: %1 refused for a page of \"%2\"").arg(QLatin1String(slot), host.left(100)));
    return false;
}

QString CBridgeFront::content() const
{
    return bridge()->content();
}

void CBridgeFront::setContent(const QString &text)
{
    bridge()->setContent(text);
}

// BridgeJS's slot has an empty body, so no check is made here. The text itself changes through
// setContent().
void CBridgeFront::MystringChanged(QString str)
{
    bridge()->MystringChanged(str);
}

void CBridgeFront::getSallowenSystemDataJson(QString jsonData)
{
    if (check(Kind::Partner, "getSallowenSystemDataJson"))
        bridge()->getSallowenSystemDataJson(jsonData);
}

void CBridgeFront::autoLogin(QString jsonUserInfo)
{
    if (check(Kind::BackEnd, "autoLogin"))
        bridge()->autoLogin(jsonUserInfo);
}

void CBridgeFront::pcAutoLoginDialog()
{
    if (check(Kind::Partner, "pcAutoLoginDialog"))
        bridge()->pcAutoLoginDialog();
}

void CBridgeFront::onWeChartLogin(QString jsonUserInfo)
{
    // The check passes only with a live page, so the pointer handed on is not null; it tells the
    // host which page sent the login.
    if (check(Kind::BackEnd, "onWeChartLogin"))
        bridge()->onWeChartLogin(jsonUserInfo, m_page.data());
}

void CBridgeFront::popupUrlWindow(QString strUrl)
{
    if (check(Kind::OurSites, "popupUrlWindow"))
        bridge()->popupUrlWindow(strUrl);
}

QString CBridgeFront::getBrexalToken()
{
    // The empty text of a refusal looks to the page like the answer given when no host is set; the
    // log tells them apart.
    return check(Kind::Partner, "getBrexalToken") ? bridge()->getBrexalToken() : QString();
}

// Forwards to an empty body. Should BridgeJS's slot gain an effect, it needs a kind and a check
// here.
void CBridgeFront::upMyUserInfo()
{
    bridge()->upMyUserInfo();
}

void CBridgeFront::getJsonData(QString jsonData)
{
    if (check(Kind::BackEnd, "getJsonData"))
        bridge()->getJsonData(jsonData);
}

void CBridgeFront::getAiCloudSpaceJsonData(QString jsonData)
{
    if (check(Kind::BackEnd, "getAiCloudSpaceJsonData"))
        bridge()->getAiCloudSpaceJsonData(jsonData);
}

void CBridgeFront::tarnwickAiPublicInterface(QString jsonData)
{
    if (check(Kind::BackEnd, "tarnwickAiPublicInterface"))
        bridge()->tarnwickAiPublicInterface(jsonData);
}

QString CBridgeFront::getCanvasInfo(QString strData)
{
    return check(Kind::BackEnd, "getCanvasInfo") ? bridge()->getCanvasInfo(strData) : QString();
}

void CBridgeFront::getOpenCloudSpaceData(QString jsonData)
{
    if (check(Kind::BackEnd, "getOpenCloudSpaceData"))
        bridge()->getOpenCloudSpaceData(jsonData);
}

QString CBridgeFront::upFileCloudSpace()
{
    return check(Kind::BackEnd, "upFileCloudSpace") ? bridge()->upFileCloudSpace() : QString();
}

QString CBridgeFront::upDocViewCloudSpace()
{
    return check(Kind::BackEnd, "upDocViewCloudSpace") ? bridge()->upDocViewCloudSpace() : QString();
}

QString CBridgeFront::upAigcFileCloudSpace(QString aigcFile)
{
    return check(Kind::BackEnd, "upAigcFileCloudSpace") ? bridge()->upAigcFileCloudSpace(aigcFile) : QString();
}

QString CBridgeFront::getPrintInfo(QString channelcode)
{
    return check(Kind::BackEnd, "getPrintInfo") ? bridge()->getPrintInfo(channelcode) : QString();
}

QString CBridgeFront::getPrintFile(QString jsonPacketIndex)
{
    return check(Kind::BackEnd, "getPrintFile") ? bridge()->getPrintFile(jsonPacketIndex) : QString();
}

QString CBridgeFront::checkPrintInfo(QString jsonPrintInfo)
{
    // The answer is a constant that does not depend on the argument, so no kind is asked for.
    return bridge()->checkPrintInfo(jsonPrintInfo);
}

void CBridgeFront::displayLoadAnimation(bool bShow)
{
    if (check(Kind::OurSites, "displayLoadAnimation"))
        bridge()->displayLoadAnimation(bShow);
}

QString CBridgeFront::getUserToken()
{
    // Empty for a refused page and also when no user is logged on.
    return check(Kind::BackEnd, "getUserToken") ? bridge()->getUserToken() : QString();
}

QString CBridgeFront::multipleUpFileCloudSpace(int index)
{
    return check(Kind::BackEnd, "multipleUpFileCloudSpace") ? bridge()->multipleUpFileCloudSpace(index) : QString();
}

void CBridgeFront::getEnterpriseAccountJsonData(QString jsonData)
{
    if (check(Kind::BackEnd, "getEnterpriseAccountJsonData"))
        bridge()->getEnterpriseAccountJsonData(jsonData);
}
