#include "blockrunner/blocks/operator/VPOperatorNot.h"

CVPOperatorNot::CVPOperatorNot(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorNot::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorNot::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorNot::code(const QString &language)
{
    return QString();
}

void CVPOperatorNot::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
