#include "blockrunner/blocks/looks/VPLooksResizeAlign.h"

CVPLooksResizeAlign::CVPLooksResizeAlign(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksResizeAlign::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksResizeAlign::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksResizeAlign::code(const QString &language)
{
    return QString();
}

void CVPLooksResizeAlign::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
