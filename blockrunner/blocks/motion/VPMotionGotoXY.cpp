#include "blockrunner/blocks/motion/VPMotionGotoXY.h"

CVPMotionGotoXY::CVPMotionGotoXY(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMotionGotoXY::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMotionGotoXY::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMotionGotoXY::code(const QString &language)
{
    return QString();
}

void CVPMotionGotoXY::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
