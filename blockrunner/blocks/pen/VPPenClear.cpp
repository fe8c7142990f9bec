#include "blockrunner/blocks/pen/VPPenClear.h"

CVPPenClear::CVPPenClear(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPPenClear::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPPenClear::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                      const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPPenClear::code(const QString &language)
{
    return QString();
}

void CVPPenClear::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
