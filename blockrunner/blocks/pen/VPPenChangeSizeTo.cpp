#include "blockrunner/blocks/pen/VPPenChangeSizeTo.h"

CVPPenChangeSizeTo::CVPPenChangeSizeTo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPPenChangeSizeTo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPPenChangeSizeTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPPenChangeSizeTo::code(const QString &language)
{
    return QString();
}

void CVPPenChangeSizeTo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
