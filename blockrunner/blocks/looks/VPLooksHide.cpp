#include "blockrunner/blocks/looks/VPLooksHide.h"

CVPLooksHide::CVPLooksHide(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksHide::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksHide::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksHide::code(const QString &language)
{
    return QString();
}

void CVPLooksHide::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
