#include "blockrunner/blocks/sensing/VPSensingMouseX.h"

CVPSensingMouseX::CVPSensingMouseX(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingMouseX::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingMouseX::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingMouseX::code(const QString &language)
{
    return QString();
}

void CVPSensingMouseX::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
