#include "blockrunner/blocks/looks/VPLooksResizeMode.h"

CVPLooksResizeMode::CVPLooksResizeMode(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksResizeMode::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksResizeMode::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksResizeMode::code(const QString &language)
{
    return QString();
}

void CVPLooksResizeMode::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
