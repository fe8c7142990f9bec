#include "blockrunner/blocks/operator/VPOperatorMod.h"

CVPOperatorMod::CVPOperatorMod(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPOperatorMod::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPOperatorMod::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPOperatorMod::code(const QString &language)
{
    return QString();
}

void CVPOperatorMod::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
