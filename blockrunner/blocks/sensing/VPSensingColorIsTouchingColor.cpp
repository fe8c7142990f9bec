#include "blockrunner/blocks/sensing/VPSensingColorIsTouchingColor.h"

CVPSensingColorIsTouchingColor::CVPSensingColorIsTouchingColor(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingColorIsTouchingColor::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingColorIsTouchingColor::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                         const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingColorIsTouchingColor::code(const QString &language)
{
    return QString();
}

void CVPSensingColorIsTouchingColor::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
