#include "blockrunner/blocks/pen/VPPenSetColorTo.h"

CVPPenSetColorTo::CVPPenSetColorTo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPPenSetColorTo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPPenSetColorTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPPenSetColorTo::code(const QString &language)
{
    return QString();
}

void CVPPenSetColorTo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
