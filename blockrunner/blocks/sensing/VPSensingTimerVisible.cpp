#include "blockrunner/blocks/sensing/VPSensingTimerVisible.h"

CVPSensingTimerVisible::CVPSensingTimerVisible(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingTimerVisible::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingTimerVisible::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingTimerVisible::code(const QString &language)
{
    return QString();
}

void CVPSensingTimerVisible::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
