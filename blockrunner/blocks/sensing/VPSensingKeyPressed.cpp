#include "blockrunner/blocks/sensing/VPSensingKeyPressed.h"

CVPSensingKeyPressed::CVPSensingKeyPressed(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingKeyPressed::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingKeyPressed::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingKeyPressed::code(const QString &language)
{
    return QString();
}

void CVPSensingKeyPressed::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
