#include "blockrunner/blocks/operator/VPOperatorMathOP.h"

CVPOperatorMathOP::CVPOperatorMathOP(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorMathOP::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorMathOP::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorMathOP::code(const QString &language)
{
    return QString();
}

void CVPOperatorMathOP::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
