#include "blockrunner/blocks/pen/VPPenUp.h"

CVPPenUp::CVPPenUp(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPPenUp::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPPenUp::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                   const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPPenUp::code(const QString &language)
{
    return QString();
}

void CVPPenUp::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
