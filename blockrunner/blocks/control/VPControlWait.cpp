#include "blockrunner/blocks/control/VPControlWait.h"

CVPControlWait::CVPControlWait(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPControlWait::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPControlWait::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPControlWait::code(const QString &language)
{
    return QString();
}

void CVPControlWait::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
