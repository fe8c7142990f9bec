#include "blockrunner/blocks/pen/VPPenColor.h"

CVPPenColor::CVPPenColor(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPPenColor::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPPenColor::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                      const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPPenColor::code(const QString &language)
{
    return QString();
}

void CVPPenColor::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
