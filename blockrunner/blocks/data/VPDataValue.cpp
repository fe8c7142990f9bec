#include "blockrunner/blocks/data/VPDataValue.h"

CVPDataValue::CVPDataValue(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPDataValue::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPDataValue::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPDataValue::code(const QString &language)
{
    return QString();
}

void CVPDataValue::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
