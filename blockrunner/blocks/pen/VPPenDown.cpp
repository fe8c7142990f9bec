#include "blockrunner/blocks/pen/VPPenDown.h"

CVPPenDown::CVPPenDown(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPPenDown::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPPenDown::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                     const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPPenDown::code(const QString &language)
{
    return QString();
}

void CVPPenDown::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
