#include "blockrunner/blocks/sensing/VPSensingTouchingObject.h"

CVPSensingTouchingObject::CVPSensingTouchingObject(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPSensingTouchingObject::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPSensingTouchingObject::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                   const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPSensingTouchingObject::code(const QString &language)
{
    return QString();
}

void CVPSensingTouchingObject::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
