#include "blockrunner/blocks/sensing/VPSensingDistanceTo.h"

CVPSensingDistanceTo::CVPSensingDistanceTo(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingDistanceTo::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingDistanceTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingDistanceTo::code(const QString &language)
{
    return QString();
}

void CVPSensingDistanceTo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
