#include "web/bridge/BridgeJS.h"

BridgeJS *BridgeJS::GetInstance()
{
    static BridgeJS *bridge = new BridgeJS;
    return bridge;
}

BridgeJS::BridgeJS()
{
    connect(this, &BridgeJS::contentChanged, this, &BridgeJS::MystringChanged);
}

void BridgeJS::setContent(const QString &text)
{
    if (text == m_strContent)
        return;
    m_strContent = text;
    emit contentChanged(text);
}

void BridgeJS::MystringChanged(QString)
{
}
