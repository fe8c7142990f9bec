#include "blockrunner/blocks/looks/VPLooksSayForSecs.h"

CVPLooksSayForSecs::CVPLooksSayForSecs(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksSayForSecs::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksSayForSecs::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksSayForSecs::code(const QString &language)
{
    return QString();
}

void CVPLooksSayForSecs::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
