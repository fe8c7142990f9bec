/*
 * Hosts the program's web view inside a plain child widget. The constructor places the view and
 * joins its page to the bridge; loads, reloads and scripts are then passed straight on to that
 * page. The end of each load comes back through onLoadFinished, which turns it into two signals
 * for the owner.
 */
#include "web/dialogs/KVHomeSallowenSystem.h"

#include "ui/MQWebEngineView.h"
#include "util/KVAppSetting.h"
#include "web/bridge/BridgeFront.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

CKVHomeSallowenSystem::CKVHomeSallowenSystem(int x, int y, int width, int height, bool dropEnabled,
                                             QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setGeometry(x, y, width, height);
    adjustSize();
    const float wr = CKVAppSetting::GetInstance()->getObjectWidthRatio();
    const float hr = CKVAppSetting::GetInstance()->getObjectHeightRatio();
    m_pView = new MQWebEngineView(this, dropEnabled);
    // The view leaves one scaled pixel free at the left, right and top and none at the bottom: 400
    // x 300 at ratio 1 gives 1, 1, 398, 299. The grey of paintEvent shows in that gap.
    m_pView->setGeometry(int(wr), int(hr), int(width - 2 * wr), int(height - hr));
    m_pView->page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    connect(m_pView, &QWebEngineView::loadFinished, this, &CKVHomeSallowenSystem::onLoadFinished);
    CBridgeFront::install(m_pView->page(), this);
}

CKVHomeSallowenSystem::~CKVHomeSallowenSystem()
{
    // As a child, the view is deleted only after this body has run, so the link is cut first and
    // no late load end reaches a half-destroyed panel.
    disconnect(m_pView, &QWebEngineView::loadFinished, this, &CKVHomeSallowenSystem::onLoadFinished);
    QWebEngineProfile *profile = m_pView->page()->profile();
    profile->clearHttpCache();
    profile->clearAllVisitedLinks();
    profile->cookieStore()->deleteAllCookies();
    profile->cookieStore()->deleteSessionCookies();
}

void CKVHomeSallowenSystem::loadUrl(QString url, QString)
{
    m_pView->page()->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    m_pView->load(QUrl(url));
}

void CKVHomeSallowenSystem::reload()
{
    m_pView->page()->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    m_pView->reload();
}

void CKVHomeSallowenSystem::resizeView(int width, int height)
{
    m_pView->resize(width, height);
}

void CKVHomeSallowenSystem::runJavaScript(QString script)
{
    m_pView->page()->runJavaScript(script);
}

void CKVHomeSallowenSystem::onLoadFinished(bool loadDone)
{
    // Both signals go out for a failed load too, and in this order: a listener that drops the
    // panel on failure does so after the others have been told.
    emit webLoadFinished();
    emit webLoadState(loadDone);
}

void CKVHomeSallowenSystem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(27, 27, 27, 255));
    painter.drawRoundedRect(rect(), 0, 0);
}

void CKVHomeSallowenSystem::mousePressEvent(QMouseEvent *event)
{
    setAttribute(Qt::WA_NoMouseReplay);
    QWidget::mousePressEvent(event);
}

void CKVHomeSallowenSystem::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Left unaccepted, the double click travels on to the parent widget.
    event->ignore();
}
