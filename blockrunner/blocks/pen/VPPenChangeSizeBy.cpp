#include "blockrunner/blocks/pen/VPPenChangeSizeBy.h"

CVPPenChangeSizeBy::CVPPenChangeSizeBy(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPPenChangeSizeBy::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPPenChangeSizeBy::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPPenChangeSizeBy::code(const QString &language)
{
    return QString();
}

void CVPPenChangeSizeBy::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
