#include "blockrunner/blocks/pen/VPPenStamp.h"

CVPPenStamp::CVPPenStamp(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPPenStamp::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPPenStamp::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                      const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPPenStamp::code(const QString &language)
{
    return QString();
}

void CVPPenStamp::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
