#include "blockrunner/blocks/data/VPDataShowVariable.h"

CVPDataShowVariable::CVPDataShowVariable(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPDataShowVariable::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPDataShowVariable::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPDataShowVariable::code(const QString &language)
{
    return QString();
}

void CVPDataShowVariable::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
