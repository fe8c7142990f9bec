#include "blockrunner/blocks/operator/VPOperatorRound.h"

CVPOperatorRound::CVPOperatorRound(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorRound::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorRound::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorRound::code(const QString &language)
{
    return QString();
}

void CVPOperatorRound::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
