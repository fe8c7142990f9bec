#include "blockrunner/blocks/looks/VPLooksOptionAnswer.h"

CVPLooksOptionAnswer::CVPLooksOptionAnswer(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksOptionAnswer::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksOptionAnswer::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksOptionAnswer::code(const QString &language)
{
    return QString();
}

void CVPLooksOptionAnswer::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
