#include "blockrunner/blocks/operator/VPOperatorDivide.h"

CVPOperatorDivide::CVPOperatorDivide(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorDivide::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorDivide::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorDivide::code(const QString &language)
{
    return QString();
}

void CVPOperatorDivide::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
