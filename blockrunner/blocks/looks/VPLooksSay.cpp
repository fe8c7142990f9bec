#include "blockrunner/blocks/looks/VPLooksSay.h"

CVPLooksSay::CVPLooksSay(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksSay::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksSay::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                      const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksSay::code(const QString &language)
{
    return QString();
}

void CVPLooksSay::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
