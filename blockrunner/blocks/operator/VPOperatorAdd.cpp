#include "blockrunner/blocks/operator/VPOperatorAdd.h"

CVPOperatorAdd::CVPOperatorAdd(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorAdd::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorAdd::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorAdd::code(const QString &language)
{
    return QString();
}

void CVPOperatorAdd::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
