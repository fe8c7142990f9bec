#include "blockrunner/blocks/data/VPDataChangeVariableBy.h"

CVPDataChangeVariableBy::CVPDataChangeVariableBy(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPDataChangeVariableBy::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPDataChangeVariableBy::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPDataChangeVariableBy::code(const QString &language)
{
    return QString();
}

void CVPDataChangeVariableBy::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
