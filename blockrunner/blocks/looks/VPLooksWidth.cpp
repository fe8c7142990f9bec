#include "blockrunner/blocks/looks/VPLooksWidth.h"

CVPLooksWidth::CVPLooksWidth(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksWidth::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksWidth::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksWidth::code(const QString &language)
{
    return QString();
}

void CVPLooksWidth::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
