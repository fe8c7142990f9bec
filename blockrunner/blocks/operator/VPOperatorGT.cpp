#include "blockrunner/blocks/operator/VPOperatorGT.h"

CVPOperatorGT::CVPOperatorGT(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorGT::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorGT::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorGT::code(const QString &language)
{
    return QString();
}

void CVPOperatorGT::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
