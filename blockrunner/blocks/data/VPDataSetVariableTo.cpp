#include "blockrunner/blocks/data/VPDataSetVariableTo.h"

CVPDataSetVariableTo::CVPDataSetVariableTo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPDataSetVariableTo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPDataSetVariableTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPDataSetVariableTo::code(const QString &language)
{
    return QString();
}

void CVPDataSetVariableTo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
