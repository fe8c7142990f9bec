#include "blockrunner/blocks/looks/VPLooksGoForwardBackwardLayers.h"

CVPLooksGoForwardBackwardLayers::CVPLooksGoForwardBackwardLayers(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksGoForwardBackwardLayers::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksGoForwardBackwardLayers::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                          const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksGoForwardBackwardLayers::code(const QString &language)
{
    return QString();
}

void CVPLooksGoForwardBackwardLayers::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
