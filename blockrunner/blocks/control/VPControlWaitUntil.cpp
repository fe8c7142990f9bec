#include "blockrunner/blocks/control/VPControlWaitUntil.h"

CVPControlWaitUntil::CVPControlWaitUntil(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPControlWaitUntil::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPControlWaitUntil::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPControlWaitUntil::code(const QString &language)
{
    return QString();
}

void CVPControlWaitUntil::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
