#include "blockrunner/blocks/list/VPListValue.h"

CVPListValue::CVPListValue(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPListValue::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPListValue::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPListValue::code(const QString &language)
{
    return QString();
}

void CVPListValue::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
