#include "blockrunner/blocks/control/VPControlDeleteThisClone.h"

CVPControlDeleteThisClone::CVPControlDeleteThisClone(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPControlDeleteThisClone::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPControlDeleteThisClone::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                    const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPControlDeleteThisClone::code(const QString &language)
{
    return QString();
}

void CVPControlDeleteThisClone::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
