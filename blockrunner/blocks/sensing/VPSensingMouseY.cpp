#include "blockrunner/blocks/sensing/VPSensingMouseY.h"

CVPSensingMouseY::CVPSensingMouseY(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingMouseY::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingMouseY::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingMouseY::code(const QString &language)
{
    return QString();
}

void CVPSensingMouseY::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
