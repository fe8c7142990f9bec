#include "blockrunner/blocks/looks/VPLooksAskAndWait.h"

CVPLooksAskAndWait::CVPLooksAskAndWait(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksAskAndWait::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksAskAndWait::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksAskAndWait::code(const QString &language)
{
    return QString();
}

void CVPLooksAskAndWait::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
