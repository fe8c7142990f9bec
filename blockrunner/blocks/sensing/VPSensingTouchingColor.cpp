#include "blockrunner/blocks/sensing/VPSensingTouchingColor.h"

CVPSensingTouchingColor::CVPSensingTouchingColor(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingTouchingColor::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingTouchingColor::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingTouchingColor::code(const QString &language)
{
    return QString();
}

void CVPSensingTouchingColor::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
