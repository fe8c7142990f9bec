#include "blockrunner/blocks/looks/VPLooksShow.h"

CVPLooksShow::CVPLooksShow(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksShow::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksShow::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksShow::code(const QString &language)
{
    return QString();
}

void CVPLooksShow::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
