#include "blockrunner/blocks/sensing/VPSensingDaysSince2000.h"

CVPSensingDaysSince2000::CVPSensingDaysSince2000(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingDaysSince2000::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingDaysSince2000::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingDaysSince2000::code(const QString &language)
{
    return QString();
}

void CVPSensingDaysSince2000::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
