#include "blockrunner/blocks/sensing/VPSensingMouseDown.h"

CVPSensingMouseDown::CVPSensingMouseDown(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingMouseDown::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingMouseDown::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingMouseDown::code(const QString &language)
{
    return QString();
}

void CVPSensingMouseDown::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
