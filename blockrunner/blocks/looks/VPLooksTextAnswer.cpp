#include "blockrunner/blocks/looks/VPLooksTextAnswer.h"

CVPLooksTextAnswer::CVPLooksTextAnswer(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPLooksTextAnswer::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPLooksTextAnswer::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPLooksTextAnswer::code(const QString &language)
{
    return QString();
}

void CVPLooksTextAnswer::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
