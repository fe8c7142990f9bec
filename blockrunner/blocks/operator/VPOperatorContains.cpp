#include "blockrunner/blocks/operator/VPOperatorContains.h"

CVPOperatorContains::CVPOperatorContains(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorContains::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorContains::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorContains::code(const QString &language)
{
    return QString();
}

void CVPOperatorContains::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
