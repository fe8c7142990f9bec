#include "blockrunner/blocks/control/VPControlStop.h"

CVPControlStop::CVPControlStop(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPControlStop::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPControlStop::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPControlStop::code(const QString &language)
{
    return QString();
}

void CVPControlStop::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
