#include "blockrunner/blocks/event/VPEventBroadcast.h"

CVPEventBroadcast::CVPEventBroadcast(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPEventBroadcast::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPEventBroadcast::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPEventBroadcast::code(const QString &language)
{
    return QString();
}

void CVPEventBroadcast::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
