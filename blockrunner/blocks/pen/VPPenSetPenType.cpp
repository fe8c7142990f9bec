#include "blockrunner/blocks/pen/VPPenSetPenType.h"

CVPPenSetPenType::CVPPenSetPenType(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPPenSetPenType::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPPenSetPenType::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPPenSetPenType::code(const QString &language)
{
    return QString();
}

void CVPPenSetPenType::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
