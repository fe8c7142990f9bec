#include "blockrunner/blocks/looks/VPLooksAskAndChoose.h"

CVPLooksAskAndChoose::CVPLooksAskAndChoose(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksAskAndChoose::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksAskAndChoose::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksAskAndChoose::code(const QString &language)
{
    return QString();
}

void CVPLooksAskAndChoose::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
