#include "web/bridge/BridgeFront.h"

#include "web/bridge/BridgeJS.h"

#include <QWebChannel>
#include <QWebEnginePage>

CBridgeFront::CBridgeFront(QWebEnginePage *page, QObject *parent)
    : QObject(parent)
    , m_page(page)
{
    connect(BridgeJS::GetInstance(), &BridgeJS::contentChanged, this, &CBridgeFront::contentChanged);
}

QWebChannel *CBridgeFront::install(QWebEnginePage *page, QObject *owner)
{
    auto *channel = new QWebChannel(owner);
    channel->registerObject(QStringLiteral("bridge"), new CBridgeFront(page, channel));
    page->setWebChannel(channel);
    return channel;
}

QString CBridgeFront::content() const
{
    return BridgeJS::GetInstance()->content();
}

void CBridgeFront::setContent(const QString &text)
{
    BridgeJS::GetInstance()->setContent(text);
}

void CBridgeFront::MystringChanged(QString str)
{
    BridgeJS::GetInstance()->MystringChanged(str);
}
