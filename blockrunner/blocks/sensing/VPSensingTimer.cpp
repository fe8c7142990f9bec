#include "blockrunner/blocks/sensing/VPSensingTimer.h"

CVPSensingTimer::CVPSensingTimer(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingTimer::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingTimer::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingTimer::code(const QString &language)
{
    return QString();
}

void CVPSensingTimer::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
