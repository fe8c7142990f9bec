#include "blockrunner/blocks/operator/VPOperatorJoin.h"

CVPOperatorJoin::CVPOperatorJoin(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorJoin::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorJoin::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorJoin::code(const QString &language)
{
    return QString();
}

void CVPOperatorJoin::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
