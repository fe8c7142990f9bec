#include "blockrunner/blocks/sensing/VPSensingTimerOper.h"

CVPSensingTimerOper::CVPSensingTimerOper(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingTimerOper::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingTimerOper::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingTimerOper::code(const QString &language)
{
    return QString();
}

void CVPSensingTimerOper::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
