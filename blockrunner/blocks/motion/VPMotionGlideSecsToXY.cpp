#include "blockrunner/blocks/motion/VPMotionGlideSecsToXY.h"

CVPMotionGlideSecsToXY::CVPMotionGlideSecsToXY(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionGlideSecsToXY::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionGlideSecsToXY::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionGlideSecsToXY::code(const QString &language)
{
    return QString();
}

void CVPMotionGlideSecsToXY::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
