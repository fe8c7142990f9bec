#include "blockrunner/blocks/operator/VPOperatorAnd.h"

CVPOperatorAnd::CVPOperatorAnd(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorAnd::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorAnd::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorAnd::code(const QString &language)
{
    return QString();
}

void CVPOperatorAnd::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
