#include "blockrunner/blocks/operator/VPOperatorRandom.h"

CVPOperatorRandom::CVPOperatorRandom(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorRandom::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorRandom::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorRandom::code(const QString &language)
{
    return QString();
}

void CVPOperatorRandom::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
