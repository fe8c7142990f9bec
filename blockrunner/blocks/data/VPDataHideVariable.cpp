#include "blockrunner/blocks/data/VPDataHideVariable.h"

CVPDataHideVariable::CVPDataHideVariable(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPDataHideVariable::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPDataHideVariable::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPDataHideVariable::code(const QString &language)
{
    return QString();
}

void CVPDataHideVariable::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
