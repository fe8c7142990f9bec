#include "blockrunner/blocks/looks/VPLooksThink.h"

CVPLooksThink::CVPLooksThink(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksThink::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksThink::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksThink::code(const QString &language)
{
    return QString();
}

void CVPLooksThink::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
