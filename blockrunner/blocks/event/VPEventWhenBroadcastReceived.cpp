#include "blockrunner/blocks/event/VPEventWhenBroadcastReceived.h"

CVPEventWhenBroadcastReceived::CVPEventWhenBroadcastReceived(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPEventWhenBroadcastReceived::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPEventWhenBroadcastReceived::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                        const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPEventWhenBroadcastReceived::code(const QString &language)
{
    return QString();
}

void CVPEventWhenBroadcastReceived::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
