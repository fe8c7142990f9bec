#include "blockrunner/blocks/pen/VPPenChangeColorBy.h"

CVPPenChangeColorBy::CVPPenChangeColorBy(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPPenChangeColorBy::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPPenChangeColorBy::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPPenChangeColorBy::code(const QString &language)
{
    return QString();
}

void CVPPenChangeColorBy::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
